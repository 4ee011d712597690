// second.js -- a module that imports none, for the one-file page's tests
export const second = 'second';
