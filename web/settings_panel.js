// settings_panel.js -- the player's settings, kept in localStorage as the desktop's config file, and their panel

const kStorageKey = 'murvo3d.ini';
// The engine's SettingKind values, in order.
const kKinds = ['switch', 'onoff', 'whole', 'hundredths', 'keys'];
// The engine's buffer for text it reads, its zero included.
const kTextBytes = 65536;

// The settings table as the engine holds it, one row per setting, and an engine that never runs
// a game, which reads and writes settings for the page.
let rows = [];
let reader = null;

// Reads the settings table from a module made by `createEngine` that does not start a game.
export async function loadSettingsTable(createEngine) {
  reader = await createEngine({ noInitialRun: true });
  rows = Array.from({ length: reader._WebSettingCount() }, (_, row) => {
    const kind = kKinds[reader._WebSettingKind(row)];
    const highest = reader._WebSettingHighest(row);
    return {
      row,
      name: reader.UTF8ToString(reader._WebSettingName(row)),
      kind,
      highest: kind === 'hundredths' ? highest / 100 : highest,
      step: kind === 'hundredths' ? 0.01 : 1,
      help: reader.UTF8ToString(reader._WebSettingHelp(row)),
    };
  });
}

// What the page keeps of a setting: a switch as true or false, a number as a number, a key list
// as its text.
function pageValue(row, text) {
  if (row.kind === 'switch' || row.kind === 'onoff') {
    return text === 'true' || text === 'on';
  }
  return row.kind === 'keys' ? text : Number(text);
}

function refusal(engine, pointer) {
  return pointer === 0 ? null : engine.UTF8ToString(pointer);
}

function putText(engine, text) {
  engine.stringToUTF8(text, engine._WebTextBuffer(), kTextBytes);
}

// Builds `settings` as the engine's set of settings in `engine`; throws an Error naming the first
// setting it cannot take.
function buildSettings(engine, settings) {
  engine._WebBeginSettings();
  for (const row of rows) {
    putText(engine, String(settings[row.name]));
    const reason = refusal(engine, engine._WebSetSetting(row.row));
    if (reason !== null) {
      throw new Error(`${row.name}: ${reason}`);
    }
  }
}

// The settings of the engine's set.
function builtSettings(engine) {
  return Object.fromEntries(rows.map(row => [row.name, pageValue(row, engine.UTF8ToString(engine._WebSettingValue(row.row)))]));
}

export function defaultSettings() {
  reader._WebBeginSettings();
  return builtSettings(reader);
}

// The kept settings over the defaults; throws an Error naming the line of a setting that is not
// known or not valid.
export function keptSettings() {
  let text = null;
  try {
    text = localStorage.getItem(kStorageKey);
  } catch {
    // Without storage the page plays with the defaults.
  }
  if (text === null) {
    return defaultSettings();
  }
  if (new TextEncoder().encode(text).length >= kTextBytes) {
    throw new Error(`the kept settings are larger than ${kTextBytes / 1024} KiB`);
  }
  reader._WebBeginSettings();
  putText(reader, text);
  const reason = refusal(reader, reader._WebReadConfig());
  if (reason !== null) {
    throw new Error(reason);
  }
  return builtSettings(reader);
}

export function keepSettings(settings) {
  buildSettings(reader, settings);
  localStorage.setItem(kStorageKey, reader.UTF8ToString(reader._WebFormatSettings()));
}

// Hands `settings` to a running engine; throws an Error naming the first setting it cannot take
// (an unknown key name, more than two keys, a key bound to two actions). Returns the virtual-key
// codes bound to each action.
export function applySettings(engine, settings) {
  buildSettings(engine, settings);
  const reason = refusal(engine, engine._WebUseSettings());
  if (reason !== null) {
    throw new Error(reason);
  }
  return Object.fromEntries(rows.filter(row => row.kind === 'keys').map((row, action) =>
    [row.name.replace(/^keys\./, ''), [0, 1].map(slot => engine._WebBoundKey(action, slot)).filter(code => code !== 0)]));
}

// Fills `table` with a row per action: the keys `settings` bind to it and what it does.
export function showKeyTable(table, settings) {
  table.replaceChildren(...rows.filter(row => row.kind === 'keys').map(row => {
    const line = document.createElement('tr');
    const keys = document.createElement('td');
    const names = settings[row.name].split(' ').filter(name => name !== '');
    keys.append(...names.flatMap((name, index) =>
      [index > 0 ? ' ' : '', Object.assign(document.createElement('kbd'), { textContent: name })]));
    line.append(keys, Object.assign(document.createElement('td'), { textContent: row.help }));
    return line;
  }));
}

// The value of setting `row` typed as `text`; throws an Error for a value it cannot take. Key
// lists are checked when the engine takes them.
function checkedValue(row, text) {
  const value = text.trim();
  if (row.kind === 'keys') {
    return value.split(/\s+/).filter(word => word !== '').join(' ');
  }
  if (row.kind === 'switch' || row.kind === 'onoff') {
    if (value !== 'true' && value !== 'false') {
      throw new Error(`${row.name} is true or false`);
    }
    return value === 'true';
  }
  const number = Number(value);
  if (value === '' || !Number.isFinite(number) || number < 0 || number > row.highest) {
    throw new Error(`${row.name} is a number from 0 to ${row.highest}`);
  }
  return number;
}

// Fills `form` with a field per setting, named as in the config file, in its section;
// `save(settings)` gets the form's settings when the player saves them (or an Error for a value
// they cannot take), `reset()` asks for the defaults.
export function setUpSettingsPanel(form, settings, { save, reset }) {
  const fields = new Map();
  const sections = new Map();
  for (const row of rows) {
    const dot = row.name.indexOf('.');
    const section = dot < 0 ? '' : row.name.slice(0, dot);
    if (!sections.has(section)) {
      const group = document.createElement('fieldset');
      if (section) {
        group.append(Object.assign(document.createElement('legend'), { textContent: `[${section}]` }));
      }
      form.querySelector('.fields').append(group);
      sections.set(section, group);
    }
    const input = document.createElement('input');
    if (row.kind === 'switch' || row.kind === 'onoff') {
      input.type = 'checkbox';
    } else if (row.kind === 'keys') {
      Object.assign(input, { type: 'text', size: 10 });
    } else {
      Object.assign(input, { type: 'number', min: 0, max: row.highest, step: row.step });
    }
    input.setAttribute('aria-label', row.name);
    input.title = row.help;
    const label = document.createElement('label');
    label.append(row.name.slice(dot + 1), input);
    sections.get(section).append(label);
    fields.set(row, input);
  }
  const show = values => {
    for (const [row, input] of fields) {
      if (input.type === 'checkbox') {
        input.checked = values[row.name];
      } else {
        input.value = values[row.name];
      }
    }
  };
  show(settings);
  form.noValidate = true;
  form.addEventListener('submit', event => {
    event.preventDefault();
    const values = {};
    try {
      for (const [row, input] of fields) {
        values[row.name] = checkedValue(row, input.type === 'checkbox' ? String(input.checked) : input.value);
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
