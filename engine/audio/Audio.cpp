/*
 * Holds the process's one audio backend and turns a public request into a noted line, an updated
 * record and a call to the backend's hook, in that order. The record therefore tells what was
 * asked, even when the backend then fails to load or play it. Record and effect ids live in the
 * backend object, so installing another one starts both afresh.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/audio/SilentAudio.h"

namespace reef {

namespace {

std::unique_ptr<Audio>& installed() {
  static std::unique_ptr<Audio> backend;
  return backend;
}

// As printf's "%g" writes it, without printf's cost: every effect played is noted.
std::string number(float v) {
  char text[32];
#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L
  // The browser's C++ library has no floating-point to_chars.
  const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return n > 0 && n < static_cast<int>(sizeof text) ? std::string(text, static_cast<std::size_t>(n)) : std::string("?");
#else
  // to_chars writes no terminating zero, so the string is cut at the returned end pointer. Six
  // significant digits hide float noise: 0.1f widened to double still gives "0.1".
  const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(v), std::chars_format::general, 6);
  return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("?");
#endif
}

}  // namespace

Audio& Audio::get() {
  std::unique_ptr<Audio>& backend = installed();
  if (!backend) backend = std::make_unique<SilentAudio>();
  return *backend;
}

void Audio::install(std::unique_ptr<Audio> backend) {
  // The old backend is destroyed here, so a reference taken from get() must not be used after the
  // next install.
  installed() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

void Audio::note(const std::string& call) {
  record_.calls.push_back(call);
  while (record_.calls.size() > AudioRecord::kKeptCalls) record_.calls.pop_front();
}

void Audio::playMusic(const std::string& path, bool loop) {
  note("playMusic " + path + (loop ? " loop" : ""));
  record_.track = path;
  record_.musicLoop = loop;
  record_.musicState = "playing";
  doPlayMusic(path, loop);
}

void Audio::stopMusic() {
  note("stopMusic");
  record_.musicState = "stopped";
  doStopMusic();
}

void Audio::pauseMusic() {
  note("pauseMusic");
  // Only a playing track becomes paused. A pause after a stop leaves "stopped", so a later resume
  // cannot turn the record to "playing".
  if (record_.musicState == "playing") record_.musicState = "paused";
  doPauseMusic();
}

void Audio::resumeMusic() {
  note("resumeMusic");
  if (record_.musicState == "paused") record_.musicState = "playing";
  doResumeMusic();
}

bool Audio::isMusicPlaying() const { return doIsMusicPlaying(); }

void Audio::setMusicVolume(float volume) {
  // The note carries the value as passed, the record the clamped one: 1.5 is noted as 1.5 but
  // stored as 1.
  note("setMusicVolume " + number(volume));
  record_.musicVolume = std::clamp(volume, 0.0f, 1.0f);
  doSetMusicVolume(record_.musicVolume);
}

unsigned Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  note("playEffect " + path + (loop ? " loop" : "") + " pitch " + number(pitch) + " pan " + number(pan) + " gain " +
       number(gain));
  // The id is used up and the effect counted before the backend answers, so a refused effect
  // leaves a gap in the ids. They start at 1, which leaves 0 free to mean failure.
  const unsigned id = nextEffectId_++;
  ++record_.effectCount;
  record_.lastEffects.push_back(path);
  while (record_.lastEffects.size() > AudioRecord::kKeptEffects) record_.lastEffects.pop_front();
  return doPlayEffect(id, path, loop, pitch, pan, gain) ? id : 0;
}

void Audio::preloadEffect(const std::string& path) {
  note("preloadEffect " + path);
  doPreloadEffect(path);
}

void Audio::stopAllEffects() {
  note("stopAllEffects");
  doStopAllEffects();
}

void Audio::pauseAllEffects() {
  note("pauseAllEffects");
  doPauseAllEffects();
}

void Audio::resumeAllEffects() {
  note("resumeAllEffects");
  doResumeAllEffects();
}

void Audio::setEffectsVolume(float volume) {
  note("setEffectsVolume " + number(volume));
  record_.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
  doSetEffectsVolume(record_.effectsVolume);
}

}  // namespace reef
