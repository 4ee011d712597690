// web_server.mjs -- serves a folder on a free loopback port with Python's http.server, for the
// browser tests and the page's CPU benchmark
import { spawn } from 'node:child_process';

// Resolves to { server, origin } once the server has said which port it took.
export function startWebServer(dir, { logErrors = true } = {}) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', logErrors ? 'inherit' : 'ignore'] });
    let output = '';
    server.stdout.on('data', chunk => {
      output += chunk;
      const match = /port (\d+)/.exec(output);
      if (match) {
        resolve({ server, origin: `http://127.0.0.1:${match[1]}` });
      }
    });
    server.on('exit', code => reject(new Error(`http.server ended with ${code}: ${output}`)));
  });
}
