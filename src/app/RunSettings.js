// Run settings from the page's host: run-settings.json beside the page, when the host serves
// one, becomes the game's environment, as a native release gets its addresses and keys from
// its own (GameSetting::kEnvironment's names only, string values only). Only the page's own
// origin is asked, never an address from the page's query or another site: a link must not
// be able to send a player's reports, or the content the game loads, elsewhere.
(function () {
  if (typeof window !== 'object' || typeof fetch !== 'function') return;
  var warn = function (text) { console.warn('nightknife: run-settings.json: ' + text); };
  // Asked at once, beside the game's own downloads; taken just before main. A redirect could
  // lead to another site, so none is followed.
  var settings = fetch('run-settings.json', { cache: 'no-store', credentials: 'same-origin', redirect: 'error' })
    .then(function (response) {
      if (response.status === 404) return null;
      if (!response.ok) throw new Error('the answer was ' + response.status);
      return response.json();
    })
    .catch(function (error) {
      warn('not used (' + error.message + ')');
      return null;
    });

  function apply(values) {
    if (typeof values !== 'object' || values === null || Array.isArray(values)) {
      warn('not a JSON object: nothing used');
      return;
    }
    var names = {};
    for (var i = 0, name; (name = _nk_environment_name(i)); ++i) names[UTF8ToString(name)] = true;
    Object.keys(values).forEach(function (key) {
      if (!Object.prototype.hasOwnProperty.call(names, key)) warn(key + ' is not a run setting: refused');
      else if (typeof values[key] !== 'string') warn(key + ' is not a string: refused');
      else ENV[key] = values[key];
    });
  }

  // The environment is read when the runtime starts, right after the preRun steps.
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    addRunDependency('run-settings');
    settings.then(function (values) {
      if (values !== null) apply(values);
      removeRunDependency('run-settings');
    });
  });
})();
