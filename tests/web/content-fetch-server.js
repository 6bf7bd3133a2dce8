// Before the content fetch check's main runs under Node: the browser's XMLHttpRequest (xhr2)
// and a loopback server on a port of its own standing in for the page's origin. It serves
// content/fonts-full/whole.ttc ("ttcf" and 100 KB) only once the check sets
// Module.contentRelease (so that frames must pass while it comes), answers 404 for anything else, and counts the requests by path
// (Module.contentRequests), which the check reads.
var XMLHttpRequest = require('xhr2');
Module['contentRequests'] = {};
var contentServer = require('http').createServer(function(request, response) {
  var path = request.url;
  Module['contentRequests'][path] = (Module['contentRequests'][path] || 0) + 1;
  if (path !== '/content/fonts-full/whole.ttc') return response.writeHead(404).end('no');
  var body = Buffer.concat([Buffer.from('ttcf'), Buffer.alloc(100000, 120)]);
  var answer = function() {
    if (Module['contentRelease']) return response.end(body);
    setTimeout(answer, 10);
  };
  answer();
});
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  addRunDependency('content-server');
  contentServer.listen(0, '127.0.0.1', function() {
    ENV['NK_CONTENT_CHECK_URL'] = 'http://127.0.0.1:' + contentServer.address().port + '/content/';
    removeRunDependency('content-server');
  });
});
Module['onExit'] = function() { contentServer.close(); };
