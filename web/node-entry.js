// The Node entry's pre-js: the program sees the real environment. Without
// this, emscripten gives it an invented one (the user "web_user", the home
// folder /home/web_user, PATH "/"), so that FIGHTFRONT_DATA, XDG_DATA_HOME
// and HOME would be ignored and the data search would list folders that do
// not exist. Before the runtime starts, each invented name is taken out
// (undefined removes it) and the process's own variables put in.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  ["USER", "LOGNAME", "PATH", "PWD", "HOME", "LANG", "_"].forEach(function (name) {
    ENV[name] = undefined;
  });
  Object.keys(process.env).forEach(function (name) {
    ENV[name] = process.env[name];
  });
});
