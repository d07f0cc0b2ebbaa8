// ---- Picture ------------------------------------------------------------
// The 320 x 200 picture shown 4:3 at the largest whole multiple of
// 320 x 240 device pixels that fits, or as large as fits; always as large
// as fits on a touch screen (touch.js), where every pixel of a phone counts.
const scaling = $("scaling");
let fitAlways = false;
scaling.value = store.get("scaling") === "fit" ? "fit" : "integer";
function layout() {
  const dpr = window.devicePixelRatio || 1;
  const aw = Math.floor(stage.clientWidth * dpr);
  const ah = Math.floor(stage.clientHeight * dpr);
  const n = Math.min(Math.floor(aw / 320), Math.floor(ah / 240));
  let w, h;
  if (scaling.value === "integer" && !fitAlways && n >= 1) {
    w = n * 320;
    h = n * 240;
  } else if (aw * 3 <= ah * 4) {
    w = aw;
    h = Math.max(1, Math.floor((aw * 3) / 4));
  } else {
    h = ah;
    w = Math.max(1, Math.floor((ah * 4) / 3));
  }
  canvas.style.width = w / dpr + "px";
  canvas.style.height = h / dpr + "px";
}
scaling.onchange = () => {
  store.set("scaling", scaling.value);
  layout();
};
// The stage changes size with the window, the bar's wrapping and the
// result panel.
if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);
else window.addEventListener("resize", layout);
layout();
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
}
document.addEventListener("fullscreenchange", layout);
