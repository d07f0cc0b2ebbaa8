// The sound kit's audio device in the web build: the page's Web Audio
// output (web/page/sound.js: an AudioWorklet where the browser has one). The
// browser's audio runs apart from the program's memory and cannot call the
// mixer, so the kit mixes on the program's clock and queues what it mixed.
// Until the page's output runs (browsers start it on the first key or
// click), queued samples are dropped: effects still play out on the clock,
// so nothing waits on a locked output. Without a page (the Node entry)
// there is no audio device.
#include <emscripten.h>

#include "audio_device.h"

namespace sbdevice {

namespace {

EM_JS(int, page_audio_open, (int rate), {
  var a = Module["page"] && Module["page"].audio;
  return a && a.open(rate) ? 1 : 0;
});
EM_JS(void, page_audio_queue, (const int16_t* samples, int n),
      { Module["page"].audio.queue(HEAP16.subarray(samples >> 1, (samples >> 1) + n)); });
EM_JS(int, page_audio_queued, (), { return Module["page"].audio.queued(); });  // samples waiting
EM_JS(void, page_audio_clear, (), { Module["page"].audio.clear(); });
EM_JS(void, page_audio_pause, (int paused), { Module["page"].audio.pause(!!paused); });
EM_JS(void, page_audio_close, (), { Module["page"].audio.close(); });

constexpr uint16_t kSigned16LittleEndian = 0x8010;  // the format code SDL gives it
bool open_ = false;

}  // namespace

bool CanCallMixer() { return false; }

bool Open(int32_t rate, int32_t frames, void (*mix)(int16_t*, int32_t), Obtained& obtained, std::string& why) {
  if (open_) return true;
  if (mix != nullptr) {
    why = "the page's audio cannot call a mixer";
    return false;
  }
  if (page_audio_open(rate) == 0) {
    why = "no Web Audio output on this page";
    return false;
  }
  open_ = true;
  obtained = Obtained{rate, kSigned16LittleEndian, 1, static_cast<uint16_t>(frames)};
  return true;
}

void Close() {
  if (!open_) return;
  page_audio_close();
  open_ = false;
}

bool IsOpen() { return open_; }

void Pause(bool paused) {
  if (open_) page_audio_pause(paused ? 1 : 0);
}

// One thread: nothing to lock against.
void Lock() {}
void Unlock() {}

void Queue(const int16_t* samples, int32_t n, uint32_t cap_bytes) {
  if (!open_ || n <= 0) return;
  // An output that plays slower than the program's clock: drop what waits.
  if (QueuedBytes() > cap_bytes) page_audio_clear();
  page_audio_queue(samples, n);
}

void ClearQueue() {
  if (open_) page_audio_clear();
}

uint32_t QueuedBytes() {
  return open_ ? static_cast<uint32_t>(page_audio_queued()) * static_cast<uint32_t>(sizeof(int16_t)) : 0;
}

}  // namespace sbdevice
