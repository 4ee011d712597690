// engine_runner.js -- starts the engine on a canvas with files in its file system, one run at a
// time, for the game's page and the editor alike

import { writeFilesBeforeRun } from './engine_files.js';

// A maker of engines: createMurvoEngine, or, when `engineCode` (a promise of the engine's compiled
// module) is given, one that makes every engine from that module, without fetching and compiling
// its code again.
export function engineMaker(engineCode = null) {
  return async options => {
    const compiled = await engineCode;
    return createMurvoEngine({
      ...options,
      ...(compiled && {
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(compiled, imports).then(instance => receive(instance, compiled));
          return {};
        },
      }),
    });
  };
}

// A runner of engines on `canvas`. start(files, { onExit, beforeStart }) ends the run before it
// (its loop finishes before closeWindow returns), then starts a fresh engine whose file system
// holds `files` ([path, bytes] pairs) before start-up reads it, and resolves to it.
// beforeStart(engine), when given, is called once the engine's functions can be called, before
// its start-up: what it asks of the engine holds from the first frame on. onExit(code) hears
// only of a run that ends by itself, while it is the latest. Starts follow one another, so two
// quick ones never run two engines on one canvas. Engines are made from `engineCode` as by
// engineMaker.
export function createEngineRunner(canvas, { engineCode = null } = {}) {
  const makeEngine = engineMaker(engineCode);
  let current = null;
  let starts = Promise.resolve();

  function stop() {
    const engine = current;
    current = null;
    if (engine && engine.closeWindow) {
      engine.closeWindow();
    }
  }

  function start(files, { onExit = () => {}, beforeStart = () => {} } = {}) {
    const started = starts.then(async () => {
      stop();
      const run = {};
      const engine = await makeEngine({
        canvas,
        preRun: [writeFilesBeforeRun(files)],
        // The engine's module calls it as its own method.
        onRuntimeInitialized() {
          beforeStart(this);
        },
        onExit: code => {
          if (current === run.engine) {
            current = null;
            onExit(code);
          }
        },
      });
      run.engine = engine;
      current = engine;
      return engine;
    });
    starts = started.catch(() => {});
    return started;
  }

  return { start, stop };
}
