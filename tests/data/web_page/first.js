// first.js -- a module that imports another, for the one-file page's tests
import { second } from './second.js';

export function first() {
  return `first and ${second} </script>`;
}
