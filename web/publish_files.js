// publish_files.js -- the files a published game page carries in its own document: the engine's
// code and the game's assets, read before anything is fetched

// A published page holds each file as base64 text in
// <script type="application/octet-stream" data-path="PATH">, PATH as the engine's file system
// names it ("assets/map.dat") or "murvo3d.wasm" for the engine's code.
function embeddedFiles() {
  const files = new Map();
  for (const element of document.querySelectorAll('script[type="application/octet-stream"][data-path]')) {
    const text = atob(element.textContent.replace(/\s+/g, ''));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      bytes[i] = text.charCodeAt(i);
    }
    files.set(element.dataset.path, bytes);
  }
  return files;
}

const embedded = embeddedFiles();

// The engine's compiled code: from the document when it carries it, else fetched beside the page.
export function compileEngine(url) {
  const code = embedded.get(url);
  return code ? WebAssembly.compile(code) : WebAssembly.compileStreaming(fetch(url));
}

// The game the document carries (asset path -> bytes); empty on a page that carries none.
export function publishedGame() {
  return new Map([...embedded].filter(([path]) => path.startsWith('assets/')));
}
