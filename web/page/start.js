// ---- Start: once the module, its script and the pack are here -----------
Promise.all([compiled, pack, factory])
  .then(([, f]) => {
    files = f;
    run();
  })
  .catch((e) => {
    status.textContent = "cannot start: " + e.message;
  });
