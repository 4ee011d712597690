// sdl_present.cpp -- the SDL layer's presentation: the framebuffer upscaled onto the window surface
#include "platform/sdl_present.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl.h"
#include "platform/upscale.h"
#include "platform/window_class.h"

namespace {

// The largest picture whose rows are compared with the last presented ones (the framebuffer's
// size); a bigger one is always presented whole.
constexpr int kTrackedPixels = kPresentedWidth * kPresentedHeight;
constexpr int kTrackedRows = kPresentedHeight;

struct SdlPresentRecord {
    SDL_Surface* picture;  // the framebuffer seen as a surface, for SDL's stretch; made once
    // The picture as last presented whole or row by row, for presenting only the rows that
    // changed; stale until the first presentation and whenever the window needs all of it again.
    uint32_t presented[kTrackedPixels];
    int32_t presentedStale;
    const SDL_Surface* presentedSurface;
    int presentedWidth;
    int presentedHeight;
    int presentedX;  // where the kept picture's top-left lies on the surface
    int presentedY;
    SDL_Rect changedBands[kTrackedRows];
};

SdlPresentRecord Present;

// The surface of the client area, valid until the next resize; null when there is none.
SDL_Surface* ClientSurface() {
    SDL_Window* window = SdlWindow();
    return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
}

// The pixels are written straight as 0x00RRGGBB: red in bits 16-23, nothing in 24-31 is shown.
bool IsFramebufferFormat(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu && (surface->pitch % 4) == 0;
}

// Upscales the whole picture, paints the rest of the surface black and keeps the picture for the
// row comparison; -1: the whole surface is to be shown.
int PresentWholePicture(SDL_Surface* surface, const uint32_t* bits, int width, int height, int scale,
                        int x, int y) {
    UpscaleNearest({bits, width, height}, scale,
                   {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch}, x, y);
    SDL_Rect picture{x, y, width * scale, height * scale};
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    // Above and below the picture, then left and right of it.
    const SDL_Rect strips[] = {
        {0, 0, surface->w, picture.y},
        {0, picture.y + picture.h, surface->w, surface->h - picture.y - picture.h},
        {0, picture.y, picture.x, picture.h},
        {picture.x + picture.w, picture.y, surface->w - picture.x - picture.w, picture.h},
    };
    for (const SDL_Rect& strip : strips) {
        if (strip.w > 0 && strip.h > 0) {
            SDL_FillRect(surface, &strip, black);
        }
    }
    if (width * height <= kTrackedPixels) {
        std::memcpy(Present.presented, bits, static_cast<size_t>(width * height) * sizeof(uint32_t));
        Present.presentedStale = 0;
        Present.presentedSurface = surface;
        Present.presentedWidth = width;
        Present.presentedHeight = height;
        Present.presentedX = x;
        Present.presentedY = y;
    }
    return -1;
}

// Upscales only the rows that differ from the last presented picture; the window already shows
// the others. Returns the number of bands of changed rows put into changedBands.
int PresentChangedRows(SDL_Surface* surface, const uint32_t* bits, int width, int height, int scale,
                       int x, int y) {
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    int bands = 0;
    bool inBand = false;
    for (int row = 0; row < height; ++row) {
        const uint32_t* source = bits + row * width;
        uint32_t* kept = Present.presented + row * width;
        if (std::memcmp(source, kept, rowBytes) == 0) {
            inBand = false;
            continue;
        }
        std::memcpy(kept, source, rowBytes);
        UpscaleNearest({source, width, 1}, scale,
                       {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch}, x,
                       y + row * scale);
        if (inBand) {
            Present.changedBands[bands - 1].h += scale;
        } else {
            Present.changedBands[bands++] = SDL_Rect{x, y + row * scale, width * scale, scale};
            inBand = true;
        }
    }
    // Bands hanging over the surface's edges are cut to it.
    for (int i = 0; i < bands; ++i) {
        SDL_Rect& band = Present.changedBands[i];
        band.w = std::min(band.w, surface->w - band.x);
        band.h = std::min(band.h, surface->h - band.y);
    }
    while (bands > 0 && Present.changedBands[bands - 1].h <= 0) {
        --bands;
    }
    return bands;
}

}  // namespace

void MarkPresentationStale() {
    Present.presentedStale = 1;
}

void ReleasePresentation() {
    if (Present.picture != nullptr) {
        SDL_FreeSurface(Present.picture);
        Present.picture = nullptr;
    }
}

// Nothing is painted but the black client area, until the first frame is presented.
BOOL UpdateWindow(HWND window) {
    SDL_Surface* surface = window == WindowHandle() ? ClientSurface() : nullptr;
    if (surface == nullptr) {
        return FALSE;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Present.presentedStale = 1;
    SDL_UpdateWindowSurface(SdlWindow());
    return TRUE;
}

// Only the framebuffer's own format is shown: 32 bits per pixel, no colour table, top row first.
// The picture goes to the destination rectangle in client pixels whatever the window's size;
// the rest of the client area is black. A whole enlargement of the whole picture (the engine's
// 4x) is drawn by our own nearest upscale, and after the first frame only the rows that changed
// are drawn and sent; anything else goes through SDL's nearest stretch.
int StretchDIBits(HDC deviceContext, int destX, int destY, int destWidth, int destHeight,
                  int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* bitmapInfo, UINT, DWORD) {
    SDL_Surface* surface = deviceContext == DeviceContextHandle() ? ClientSurface() : nullptr;
    if (surface == nullptr || bits == nullptr || bitmapInfo == nullptr) {
        return 0;
    }
    const BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight >= 0) {
        return 0;
    }
    const int width = header.biWidth;
    const int height = -header.biHeight;
    const int scale = srcWidth > 0 ? destWidth / srcWidth : 0;
    const bool wholeUpscale = destX >= 0 && destY >= 0 && srcX == 0 && srcY == 0 && srcWidth == width &&
                              srcHeight == height && scale >= 1 && destWidth == srcWidth * scale &&
                              destHeight == srcHeight * scale;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return 0;
    }
    if (wholeUpscale && IsFramebufferFormat(surface)) {
        const bool tracked = width * height <= kTrackedPixels && Present.presentedStale == 0 &&
                             Present.presentedSurface == surface && Present.presentedWidth == width &&
                             Present.presentedHeight == height && Present.presentedX == destX &&
                             Present.presentedY == destY;
        const int bands = tracked ? PresentChangedRows(surface, static_cast<const uint32_t*>(bits), width,
                                                       height, scale, destX, destY)
                                  : PresentWholePicture(surface, static_cast<const uint32_t*>(bits), width,
                                                        height, scale, destX, destY);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        if (bands < 0) {
            SDL_UpdateWindowSurface(SdlWindow());
        } else if (bands > 0) {
            SDL_UpdateWindowSurfaceRects(SdlWindow(), Present.changedBands, bands);
        }
        return srcHeight;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (Present.picture == nullptr || Present.picture->pixels != bits || Present.picture->w != width ||
        Present.picture->h != height) {
        SDL_FreeSurface(Present.picture);
        Present.picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(bits), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGB888);
        if (Present.picture == nullptr) {
            return 0;
        }
    }
    SDL_Rect source{srcX, srcY, srcWidth, srcHeight};
    SDL_Rect destination{destX, destY, destWidth, destHeight};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_BlitScaled(Present.picture, &source, surface, &destination);
    Present.presentedStale = 1;
    SDL_UpdateWindowSurface(SdlWindow());
    return srcHeight;
}

