// touch_controls.js -- the touch screen's buttons: each held finger holds the action of its button

// Whether the page runs on a touch screen, where the buttons are shown.
export function hasTouchScreen() {
  return navigator.maxTouchPoints > 0;
}

// Every finger on `panel` holds the button under it (its `data-action`, the action's config name)
// through `holdAction(action, down)`; a finger that slides onto another button lets go of the first one. A
// button is held while any finger is on it, so walking and turning go together. No touch on the
// panel scrolls, zooms or moves the keyboard focus away from the game.
export function setUpTouchControls(panel, holdAction) {
  const buttonOf = new Map();   // touch identifier -> the button under that finger
  const fingersOn = new Map();  // button -> how many fingers hold it

  const press = button => {
    const fingers = (fingersOn.get(button) ?? 0) + 1;
    fingersOn.set(button, fingers);
    if (fingers === 1) {
      button.classList.add('held');
      holdAction(button.dataset.action, true);
    }
  };
  const release = button => {
    const fingers = (fingersOn.get(button) ?? 1) - 1;
    fingersOn.set(button, fingers);
    if (fingers === 0) {
      button.classList.remove('held');
      holdAction(button.dataset.action, false);
    }
  };
  const buttonAt = touch => {
    const element = document.elementFromPoint(touch.clientX, touch.clientY);
    const button = element ? element.closest('button[data-action]') : null;
    return button && panel.contains(button) ? button : null;
  };
  const follow = event => {
    event.preventDefault();
    for (const touch of event.changedTouches) {
      const before = buttonOf.get(touch.identifier) ?? null;
      const now = event.type === 'touchend' || event.type === 'touchcancel' ? null : buttonAt(touch);
      if (now === before) {
        continue;
      }
      if (before) {
        release(before);
      }
      if (now) {
        press(now);
        buttonOf.set(touch.identifier, now);
      } else {
        buttonOf.delete(touch.identifier);
      }
    }
  };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    panel.addEventListener(type, follow, { passive: false });
  }
}
