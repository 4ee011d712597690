// settings_panel.js -- the player's settings, kept in localStorage as the desktop's config file, and their panel

const kStorageKey = 'murvo3d.ini';
// The engine's buffer for a key name, its zero included.
const kKeyNameBytes = 16;

// The actions in the engine's order, with their config names and default keys.
export const kActions = [
  ['forward', 'W Up'], ['back', 'S Down'], ['strafe-left', 'A'], ['strafe-right', 'D'],
  ['turn-left', 'Left'], ['turn-right', 'Right'], ['use', 'E Space'], ['run', 'Shift'],
  ['minimap', 'M'], ['exit', 'Esc'],
].map(([name, keys]) => ({ name, keys }));

// The other settings: config name, kind, default, and the largest value a number may take.
const kOptions = [
  { name: 'always-run', kind: 'switch', value: false },
  { name: 'mouse.turn', kind: 'switch', value: true },
  { name: 'mouse.sensitivity', kind: 'number', value: 16, highest: 10000, step: 0.01 },
  { name: 'mouse.invert', kind: 'switch', value: false },
  { name: 'gamepad.enabled', kind: 'switch', value: true },
  { name: 'gamepad.deadzone', kind: 'number', value: 8000, highest: 32000, step: 1 },
  { name: 'gamepad.turn-speed', kind: 'number', value: 6, highest: 64, step: 1 },
];

export function defaultSettings() {
  const settings = {};
  for (const action of kActions) {
    settings[`keys.${action.name}`] = action.keys;
  }
  for (const option of kOptions) {
    settings[option.name] = option.value;
  }
  return settings;
}

// The config file's text of `settings`: top-level settings first, then one section each.
function formatSettings(settings) {
  const lines = ['# murvo3d settings, as in the desktop\'s murvo3d.ini', `always-run = ${settings['always-run']}`];
  let section = '';
  for (const name of Object.keys(settings)) {
    const dot = name.indexOf('.');
    if (dot < 0) {
      continue;
    }
    if (name.slice(0, dot) !== section) {
      section = name.slice(0, dot);
      lines.push('', `[${section}]`);
    }
    lines.push(`${name.slice(dot + 1)} = ${settings[name]}`);
  }
  return `${lines.join('\n')}\n`;
}

// The value of setting `name` written as `text`; throws an Error for a value it cannot take. Key
// lists are checked when the engine takes them.
function checkedValue(name, text) {
  const option = kOptions.find(candidate => candidate.name === name);
  const value = text.trim();
  if (!option) {
    return value.split(/\s+/).filter(word => word !== '').join(' ');
  }
  if (option.kind === 'switch') {
    if (value !== 'true' && value !== 'false') {
      throw new Error(`${name} is true or false`);
    }
    return value === 'true';
  }
  const number = Number(value);
  if (value === '' || !Number.isFinite(number) || number < 0 || number > option.highest) {
    throw new Error(`${name} is a number from 0 to ${option.highest}`);
  }
  return number;
}

// The settings of a config file's text over the defaults; throws an Error naming the line of a
// setting that is not known or not valid.
function parseSettings(text) {
  const settings = defaultSettings();
  let section = '';
  text.split('\n').forEach((raw, index) => {
    const line = raw.trim();
    const where = `line ${index + 1}`;
    if (line === '' || line.startsWith('#') || line.startsWith(';')) {
      return;
    }
    const header = /^\[\s*([a-z]+)\s*\]$/.exec(line);
    if (header) {
      section = header[1];
      return;
    }
    const match = /^([a-z-]+)\s*=\s*(.*)$/.exec(line);
    const name = match ? (section ? `${section}.${match[1]}` : match[1]) : '';
    if (!(name in settings)) {
      throw new Error(`${where}: unknown setting '${name || line}'`);
    }
    try {
      settings[name] = checkedValue(name, match[2]);
    } catch (error) {
      throw new Error(`${where}: ${error.message}`);
    }
  });
  return settings;
}

export function keptSettings() {
  let text = null;
  try {
    text = localStorage.getItem(kStorageKey);
  } catch {
    // Without storage the page plays with the defaults.
  }
  return text === null ? defaultSettings() : parseSettings(text);
}

export function keepSettings(settings) {
  localStorage.setItem(kStorageKey, formatSettings(settings));
}

// Hands `settings` to a running engine; throws an Error naming the first key list it cannot
// take (an unknown name, more than two keys, a key bound to two actions). Returns the virtual-key
// codes bound to each action.
export function applySettings(engine, settings) {
  const bound = new Map();
  const keys = kActions.map(action => {
    const names = settings[`keys.${action.name}`].split(' ').filter(name => name !== '');
    if (names.length > 2) {
      throw new Error(`keys.${action.name}: more than two keys`);
    }
    return names.map(name => {
      engine.stringToUTF8(name, engine._WebKeyNameBuffer(), kKeyNameBytes);
      const code = engine._WebKeyCode();
      if (code === 0) {
        throw new Error(`keys.${action.name}: unknown key '${name}'`);
      }
      if (bound.has(code) && bound.get(code) !== action.name) {
        throw new Error(`keys.${action.name}: key ${name} is bound to ${bound.get(code)} and ${action.name}`);
      }
      bound.set(code, action.name);
      return code;
    });
  });
  keys.forEach((codes, action) => engine._WebBindKeys(action, codes[0] ?? 0, codes[1] ?? 0));
  const flag = name => (settings[name] ? 1 : 0);
  engine._WebSetOptions(flag('always-run'), flag('mouse.turn'), flag('mouse.invert'), flag('gamepad.enabled'),
    Math.round(settings['mouse.sensitivity'] * 100), settings['gamepad.deadzone'], settings['gamepad.turn-speed']);
  return Object.fromEntries(kActions.map((action, index) => [action.name, keys[index]]));
}

// Fills `form` with a field per setting, named as in the config file, in its section;
// `save(settings)` gets the form's settings when the player saves them (or an Error for a value
// they cannot take), `reset()` asks for the defaults.
export function setUpSettingsPanel(form, settings, { save, reset }) {
  const fields = new Map();
  const sections = new Map();
  const add = (name, input) => {
    const dot = name.indexOf('.');
    const section = dot < 0 ? '' : name.slice(0, dot);
    if (!sections.has(section)) {
      const group = document.createElement('fieldset');
      if (section) {
        group.append(Object.assign(document.createElement('legend'), { textContent: `[${section}]` }));
      }
      form.querySelector('.fields').append(group);
      sections.set(section, group);
    }
    const label = document.createElement('label');
    input.setAttribute('aria-label', name);
    label.append(name.slice(dot + 1), input);
    sections.get(section).append(label);
    fields.set(name, input);
  };
  for (const action of kActions) {
    const input = document.createElement('input');
    input.type = 'text';
    input.size = 10;
    add(`keys.${action.name}`, input);
  }
  for (const option of kOptions) {
    const input = document.createElement('input');
    input.type = option.kind === 'switch' ? 'checkbox' : 'number';
    if (option.kind === 'number') {
      Object.assign(input, { min: 0, max: option.highest, step: option.step });
    }
    add(option.name, input);
  }
  const show = values => {
    for (const [name, input] of fields) {
      if (input.type === 'checkbox') {
        input.checked = values[name];
      } else {
        input.value = values[name];
      }
    }
  };
  show(settings);
  form.noValidate = true;
  form.addEventListener('submit', event => {
    event.preventDefault();
    const values = {};
    try {
      for (const [name, input] of fields) {
        values[name] = checkedValue(name, input.type === 'checkbox' ? String(input.checked) : input.value);
      }
    } catch (error) {
      save(error);
      return;
    }
    save(values);
  });
  form.querySelector('[type=reset]').addEventListener('click', event => {
    event.preventDefault();
    reset();
  });
  return show;
}
