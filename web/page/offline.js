// ---- Offline: the service worker (sw.js) ---------------------------------
// Registered once the page has loaded, so that the files it keeps come from
// the browser's cache, not the network again; from then on the page loads
// from it and works without a network. A page opened from a file:// URL or
// a browser without service workers goes on without.
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((e) => console.info("no offline copy of the page: " + e.message));
  });
}
