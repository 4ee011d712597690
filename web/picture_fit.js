// picture_fit.js -- shows the 320 x 240 canvas at the largest whole multiple that fits its stage, and fullscreen

const kPictureWidth = 320;
const kPictureHeight = 240;

// The size the picture is shown at in a space of width x height: the largest whole multiple of
// 320 x 240 that fits, at least 1x; a space narrower than 320 shows it narrower, as on a phone.
export function fittedSize(width, height) {
  if (width < kPictureWidth) {
    const scale = Math.max(width, 0) / kPictureWidth;
    return { width: kPictureWidth * scale, height: kPictureHeight * scale };
  }
  const scale = Math.max(1, Math.floor(Math.min(width / kPictureWidth, height / kPictureHeight)));
  return { width: kPictureWidth * scale, height: kPictureHeight * scale };
}

// Keeps `canvas` fitted to the space `stage` gives it: the stage's width, and the height that
// `spareHeight()` says is left for the picture (the whole screen while the stage is fullscreen).
// `button` toggles fullscreen; it is hidden where the browser has no Fullscreen API.
export function keepPictureFitted({ stage, canvas, button, spareHeight }) {
  const fit = () => {
    const fullscreen = document.fullscreenElement === stage;
    const size = fittedSize(stage.clientWidth, fullscreen ? stage.clientHeight : spareHeight());
    canvas.style.width = `${size.width}px`;
    canvas.style.height = `${size.height}px`;
  };
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  const supported = document.fullscreenEnabled === true && typeof stage.requestFullscreen === 'function';
  button.hidden = !supported;
  button.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen({ navigationUI: 'hide' }).then(() => canvas.focus({ preventScroll: true }),
        () => {});
    }
  });
  document.addEventListener('fullscreenchange', () => {
    button.textContent = document.fullscreenElement === stage ? 'Leave fullscreen' : 'Fullscreen';
  });
  return fit;
}
