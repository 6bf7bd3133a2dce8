// Unit suites run as wasm under Node: the program sees Node's environment (TMPDIR, HOME,
// the variables a test sets), not the made-up one a page gets.
if (typeof process === 'object' && process.env) {
  Module['preRun'] = (Module['preRun'] || []).concat(function() {
    for (var name in process.env) ENV[name] = process.env[name];
  });
}
