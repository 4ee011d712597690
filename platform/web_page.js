// web_page.js -- the browser side of the web layer (linked with --js-library): the sleeper, the canvas, the page's title and focus

// The sleeper keeps the one pending wake-up. The loop sleeps only while no frame is due, and the
// engine's frames are never closer than a display's refresh: so a sleep lasts until the time asked
// for has passed and the browser's next animation frame has come. Frames then follow the display,
// the page is idle in between, and a hidden page, which gets no animation frames, costs nothing.
// While the picture stands still no animation frame is needed at all (asking for one every
// refresh costs the browser a frame's work): a visible page then sleeps on a timer until as long
// after the last frame as the shortest time between two frames so far, the soonest the next can
// be due. (The last gap alone would not do: one late timer would stretch every wait after it.)
// Module.closeWindow queues the close and wakes the loop at once: the loop then ends before the
// call returns, which is what a page being closed needs. Wake-ups run the loop until its next
// Sleep or its end.
//
// The clock keeps frames on the display's refreshes. During an animation frame it reads the time
// of that frame (its timestamp), not the moment the busy browser got round to calling back, so a
// late callback does not push the next frame past the next refresh. And an animation frame that
// comes a little before the next frame is due would leave the display a refresh without a new
// picture: so once the first frame is shown, while the loop finds no frame due at an animation
// frame, its clock moves on one millisecond and the loop looks again, before the browser draws,
// up to clockLeadMs (2) past the frame's time. A frame due that soon runs at this animation frame.
// The clock never goes back.
mergeInto(LibraryManager.library, {
  InstallPageHooks: function() {
    var sleeper = {wakeUp: null, frame: 0, timer: 0, deadline: 0, still: false, lastFrame: 0,
                   framePeriod: 0, clockLeadMs: 2, clockFloor: 0, turnTime: -1, leadSteps: 0};
    sleeper.wake = function() {
      var wakeUp = sleeper.wakeUp;
      if (!wakeUp) {
        return;
      }
      sleeper.wakeUp = null;
      cancelAnimationFrame(sleeper.frame);
      clearTimeout(sleeper.timer);
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') {
          throw e;
        }
      }
    };
    sleeper.onTimer = function() {
      sleeper.timer = 0;
      sleeper.turnTime = -1;
      sleeper.wake();
    };
    sleeper.onAnimationFrame = function(frameTime) {
      if (performance.now() >= sleeper.deadline) {
        sleeper.turnTime = frameTime;
        sleeper.leadSteps = sleeper.lastFrame > 0 ? sleeper.clockLeadMs : 0;
        sleeper.wake();
      } else {
        sleeper.frame = requestAnimationFrame(sleeper.onAnimationFrame);
      }
    };
    sleeper.closeWindow = function() {
      sleeper.turnTime = -1;
      Module['_WebCloseWindow']();
      sleeper.wake();
    };
    Module['murvoSleeper'] = sleeper;
    Module['closeWindow'] = sleeper.closeWindow;
    Module['presentedFrames'] = 0;
    window.addEventListener('pagehide', sleeper.closeWindow);
  },

  RemovePageHooks: function() {
    var sleeper = Module['murvoSleeper'];
    window.removeEventListener('pagehide', sleeper.closeWindow);
    cancelAnimationFrame(sleeper.frame);
    clearTimeout(sleeper.timer);
    delete Module['closeWindow'];
  },

  // The clock the engine reads: an animation frame's time while the loop runs at one, else the
  // browser's; never less than it read before.
  PageTicks: function() {
    var sleeper = Module['murvoSleeper'];
    if (!sleeper) {
      return Math.floor(performance.now());
    }
    var time = sleeper.turnTime >= 0 ? sleeper.turnTime : performance.now();
    sleeper.clockFloor = Math.max(sleeper.clockFloor, Math.floor(time));
    return sleeper.clockFloor;
  },

  SleepInBrowser: function(milliseconds) {
    Asyncify.handleSleep(function(wakeUp) {
      var sleeper = Module['murvoSleeper'];
      sleeper.wakeUp = wakeUp;
      if (sleeper.leadSteps > 0) {
        sleeper.leadSteps--;
        sleeper.turnTime += 1;
        queueMicrotask(sleeper.wake);
        return;
      }
      sleeper.turnTime = -1;
      var now = performance.now();
      sleeper.deadline = now + milliseconds;
      if (sleeper.still && sleeper.framePeriod > 0 && !document.hidden) {
        var wakeAt = Math.max(sleeper.deadline, sleeper.lastFrame + sleeper.framePeriod);
        sleeper.timer = setTimeout(sleeper.onTimer, wakeAt - now);
      } else {
        sleeper.frame = requestAnimationFrame(sleeper.onAnimationFrame);
      }
    });
  },

  SetPageTitle: function(title) {
    document.title = UTF8ToString(title);
  },

  FocusCanvas: function() {
    Module['canvas'].focus({preventScroll: true});
  },

  CanvasHasFocus: function() {
    return document.hasFocus() && document.activeElement === Module['canvas'] ? 1 : 0;
  },

  // The picture is opaque: an opaque canvas spares the browser blending it with the page.
  ClearCanvas: function() {
    var canvas = Module['canvas'];
    var context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  },

  // The canvas takes the picture's size; the page's style enlarges it. The image and the view of
  // the pixels are made once, at the first frame of a size; the view stays valid because the
  // module's memory never grows.
  PutCanvasPixels: function(pixels, width, height) {
    var canvas = Module['canvas'];
    var target = Module['murvoCanvasTarget'];
    if (!target || target.width !== width || target.height !== height) {
      canvas.width = width;
      canvas.height = height;
      var context = canvas.getContext('2d', {alpha: false});
      target = {width: width, height: height, context: context,
                image: context.createImageData(width, height),
                source: HEAPU8.subarray(pixels, pixels + width * height * 4)};
      Module['murvoCanvasTarget'] = target;
    }
    target.image.data.set(target.source);
    target.context.putImageData(target.image, 0, 0);
  },

  CountPresentedFrame: function(pictureChanged) {
    Module['presentedFrames']++;
    var sleeper = Module['murvoSleeper'];
    if (!sleeper) {
      return;
    }
    var now = performance.now();
    if (sleeper.lastFrame > 0) {
      var period = now - sleeper.lastFrame;
      sleeper.framePeriod = sleeper.framePeriod > 0 ? Math.min(sleeper.framePeriod, period) : period;
    }
    sleeper.lastFrame = now;
    sleeper.still = !pictureChanged;
    sleeper.leadSteps = 0;
  },
});
