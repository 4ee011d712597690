// devices.js -- the mouse through pointer lock and pads through the Gamepad API, handed to the engine

// A click in the picture of a running game takes the mouse (when `mouseTurns()`): the browser
// locks the pointer to the canvas and its motion goes to the engine while the lock lasts. The
// engine learns of the click itself, and of the lock's end, through its own window messages.
export function setUpPointerLock(canvas, engine, mouseTurns) {
  canvas.addEventListener('mousedown', event => {
    if (event.button === 0 && engine() && mouseTurns() && document.pointerLockElement !== canvas) {
      const request = canvas.requestPointerLock();
      // Newer browsers answer with a promise, which a refused lock rejects.
      if (request && request.catch) {
        request.catch(() => {});
      }
    }
  });
  document.addEventListener('mousemove', event => {
    const running = engine();
    if (document.pointerLockElement === canvas && running && (event.movementX || event.movementY)) {
      running._WebMoveMouse(Math.round(event.movementX), Math.round(event.movementY));
    }
  });
}

// XInput's buttons by the Gamepad API's standard mapping (button index -> bit).
const kPadButtons = [
  [0, 0x1000], [1, 0x2000], [2, 0x4000], [3, 0x8000], [4, 0x0100], [5, 0x0200], [8, 0x0020],
  [9, 0x0010], [10, 0x0040], [11, 0x0080], [12, 0x0001], [13, 0x0002], [14, 0x0004], [15, 0x0008],
];
const kLeftTrigger = 6;
const kRightTrigger = 7;

function stickValue(axis, upPositive) {
  const value = Math.max(-1, Math.min(1, axis || 0)) * (upPositive ? -1 : 1);
  return Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
}

function triggerValue(button) {
  return button ? Math.round(Math.max(0, Math.min(1, button.value)) * 255) : 0;
}

// The first connected pad with the standard mapping, as XInput's pad 0, once per animation frame
// while a pad is connected; nothing is polled without one.
export function setUpGamepads(engine) {
  let polling = false;
  const padOf = () => {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (let index = 0; index < pads.length; ++index) {
      if (pads[index] && pads[index].connected && pads[index].mapping === 'standard') {
        return pads[index];
      }
    }
    return undefined;
  };
  const poll = () => {
    const pad = padOf();
    const running = engine();
    if (running) {
      if (pad) {
        let buttons = 0;
        for (const [index, bit] of kPadButtons) {
          buttons |= pad.buttons[index] && pad.buttons[index].pressed ? bit : 0;
        }
        running._WebSetPad(1, buttons, triggerValue(pad.buttons[kLeftTrigger]),
          triggerValue(pad.buttons[kRightTrigger]), stickValue(pad.axes[0], false),
          stickValue(pad.axes[1], true), stickValue(pad.axes[2], false), stickValue(pad.axes[3], true));
      } else {
        running._WebSetPad(0, 0, 0, 0, 0, 0, 0, 0);
      }
    }
    polling = pad !== undefined;
    if (polling) {
      requestAnimationFrame(poll);
    }
  };
  const start = () => {
    if (!polling) {
      polling = true;
      requestAnimationFrame(poll);
    }
  };
  window.addEventListener('gamepadconnected', start);
  window.addEventListener('gamepaddisconnected', start);
  start();
}
