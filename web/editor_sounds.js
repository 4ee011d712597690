// editor_sounds.js -- the level's own sounds in the editor: a field per sound for its six numbers, and a Play button to hear it

import { edit } from './editor_history.js';
import { state } from './editor_state.js';

const fields = new Map();
let audio = null;

// Plays `samples` (mono 16-bit) at `rate` on the page's own audio context, made at the first Play.
function playSamples({ samples, rate }) {
  if (samples.length === 0) {
    return;
  }
  audio ??= new (window.AudioContext || window.webkitAudioContext)({ sampleRate: rate });
  const buffer = audio.createBuffer(1, samples.length, rate);
  buffer.getChannelData(0).set(Float32Array.from(samples, sample => sample / 32768));
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  audio.resume();
  source.start();
}

// Fills `group` with a row per sound the level may set: its name, its words (empty: the game's
// own sound) and a Play button; `say(text)` tells the player what is wrong with words typed.
export function buildSoundFields(group, say) {
  for (const name of state.code.soundNames()) {
    const input = Object.assign(document.createElement('input'), {
      type: 'text', size: 24, placeholder: "the game's own", spellcheck: false,
      title: 'WAVE (sine, square, triangle, noise) START-HZ END-HZ LENGTH-MS ATTACK-MS VOLUME',
    });
    input.setAttribute('aria-label', `Sound ${name}`);
    input.addEventListener('change', () => {
      const words = input.value.trim().split(/\s+/).filter(word => word !== '').join(' ');
      const reason = words === '' ? null : state.code.checkSound(words);
      input.setCustomValidity(reason ?? '');
      if (reason !== null) {
        say(`Sound ${name}: ${reason}`);
        return;
      }
      edit(level => {
        const sounds = { ...level.sounds };
        if (words === '') {
          delete sounds[name];
        } else {
          sounds[name] = words;
        }
        if (Object.keys(sounds).length === 0) {
          delete level.sounds;
        } else {
          level.sounds = sounds;
        }
      });
    });
    const play = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Play' });
    play.setAttribute('aria-label', `Play ${name}`);
    play.addEventListener('click', () => {
      const words = input.checkValidity() ? input.value.trim() : '';
      playSamples(state.code.makeSound(name, words));
    });
    const row = document.createElement('label');
    row.append(name, ' ', input, ' ', play);
    group.append(row);
    fields.set(name, input);
  }
}

// The fields as the level in hand has its sounds.
export function showSounds() {
  for (const [name, input] of fields) {
    input.value = state.level.sounds?.[name] ?? '';
    input.setCustomValidity('');
  }
}
