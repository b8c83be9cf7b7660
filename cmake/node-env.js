// The node build's start: the game reads the process's environment (its data folder and the
// like), as the desktop game does; emscripten starts it with an environment of its own otherwise.
Module["preRun"] = [].concat(Module["preRun"] || [], [function() {
  if (typeof ENV !== "undefined" && typeof process !== "undefined") Object.assign(ENV, process.env);
}]);
