// sound_button.js -- the game page's sound button, named "Sound on" while the game is heard and "Sound off" while muted

// Sets up `button` over the engine `engine()` returns (null while none runs); the page calls the
// returned function with each engine it starts, which then plays as the button says.
export function setUpSoundButton(button, engine) {
  let soundOn = true;
  const show = () => {
    button.textContent = soundOn ? 'Sound on' : 'Sound off';
    button.title = soundOn ? 'Click to mute the game' : 'Click to hear the game';
  };
  button.addEventListener('click', () => {
    soundOn = !soundOn;
    engine()?._WebSetMuted(soundOn ? 0 : 1);
    show();
  });
  // The game's mute key switches the sound in one of its frames; the button follows it there,
  // looking once a display frame while a game runs.
  const follow = () => {
    const running = engine();
    if (!running) {
      return;
    }
    if ((running._WebMuted() === 0) !== soundOn) {
      soundOn = !soundOn;
      show();
    }
    requestAnimationFrame(follow);
  };
  show();
  return started => {
    started._WebSetMuted(soundOn ? 0 : 1);
    requestAnimationFrame(follow);
  };
}
