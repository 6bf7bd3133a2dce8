// Before the fetch check's main runs under Node: the browser's XMLHttpRequest (xhr2), and
// a loopback server on a port of its own whose address the check reads from
// NK_FETCH_CHECK_URL. /hello answers "hello"; /missing 404; /stall sends its headers and then
// nothing; /slow answers after 3 s; /big sends 1 MB; /echo answers a POST's body and its
// X-Check header.
var XMLHttpRequest = require('xhr2');
var checkServer = require('http').createServer(function(request, response) {
  var path = request.url;
  if (path === '/hello') return response.end('hello');
  if (path === '/stall') {
    response.writeHead(200, {'Content-Type': 'text/plain'});
    response.write('s');
    return;  // and nothing more
  }
  if (path === '/slow') return setTimeout(function() { response.end('late'); }, 3000);
  if (path === '/big') return response.end(Buffer.alloc(1 << 20, 120));
  if (path === '/echo') {
    var body = '';
    request.on('data', function(chunk) { body += chunk; });
    request.on('end', function() { response.end(body + '|' + request.headers['x-check']); });
    return;
  }
  response.writeHead(404).end('no');
});
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  addRunDependency('check-server');
  checkServer.listen(0, '127.0.0.1', function() {
    ENV['NK_FETCH_CHECK_URL'] = 'http://127.0.0.1:' + checkServer.address().port;
    removeRunDependency('check-server');
  });
});
Module['onExit'] = function() { checkServer.close(); };
