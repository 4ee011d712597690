// murvo3d.js -- stands for the engine glue in the one-file page tests
var createMurvoEngine = () => null;
