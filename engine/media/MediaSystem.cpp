/*
 * Advances the live timelines, then the live video players, and decides which files a video name
 * may refer to. Components add and remove themselves as they go live or not, even in the middle of
 * a pass, so removal only nulls the entry and animate() sweeps the nulls out afterwards. Path
 * checks work on resolved paths, so links are followed before the folder test. install_media()
 * sets everything up and picks up components that were live before the system existed.
 */
#include "engine/media/MediaSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/media/Timeline.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

namespace {
template <class T>
void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
bool null_out(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  *it = nullptr;
  return true;
}
}  // namespace

void MediaSystem::animate(World&, float dt) {
  // Items that come alive during the pass start next frame.
  size_t n = timelines_.size();
  // Indexed on purpose: advance() can add items and reallocate the list, which would break
  // iterators. A removed item reads as null here.
  for (size_t i = 0; i < n; ++i)
    if (Timeline* t = timelines_[i]; t && t->live()) t->advance(dt);
  // Counted after the timelines have run, so a video player added by one of them can already
  // advance this frame.
  n = videos_.size();
  for (size_t i = 0; i < n; ++i)
    if (VideoPlayer* v = videos_[i]; v && v->live()) v->advance(dt);
  if (dirty_) {
    std::erase(timelines_, nullptr);
    std::erase(videos_, nullptr);
    dirty_ = false;
  }
}

void MediaSystem::add(Timeline* t) {
  add_once(timelines_, t);
}
void MediaSystem::remove(Timeline* t) {
  dirty_ |= null_out(timelines_, t);
}
void MediaSystem::add(VideoPlayer* v) {
  add_once(videos_, v);
}
void MediaSystem::remove(VideoPlayer* v) {
  dirty_ |= null_out(videos_, v);
}

void MediaSystem::add_media_folder(const std::string& dir) {
  if (!dir.empty() && std::find(folders_.begin(), folders_.end(), dir) == folders_.end())
    folders_.push_back(dir);
}

namespace {

// Compares whole path components, not text: "/media2/a.mp4" is not inside "/media", although the
// string starts the same way.
bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *d) return false;
  }
  return true;
}

}  // namespace

std::string resolve_media_path(const std::string& name, const std::vector<std::string>& folders,
                               std::string& why) {
  namespace fs = std::filesystem;
  if (name.empty()) {
    why = "no file given";
    return {};
  }
  const fs::path given(name);
  // "http://", "concat:", "pipe:": a protocol, not a file of ours.
  const std::string first = given.begin()->string();
  if (first.find(':') != std::string::npos) {
    why = "names a protocol, not a file";
    return {};
  }
  for (const fs::path& part : given)
    if (part == "..") {
      why = "climbs out of its folder with \"..\"";
      return {};
    }
  std::error_code ec;
  const fs::path base = folders.empty() ? fs::current_path(ec) : fs::path(folders.front());
  const fs::path file = given.is_absolute() ? given : base / given;
  // Resolves links in the part of the path that exists, so a link leading out of the folder shows
  // its real target. A missing file is no error here; the caller finds out when opening it.
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) {
    why = "cannot be resolved (" + ec.message() + ")";
    return {};
  }
  std::vector<fs::path> allowed;
  // The folders are resolved too, or one reached through a link would never match the resolved
  // file. A folder that fails to resolve becomes an empty path, which is skipped below because
  // inside() would accept any file for it.
  for (const std::string& f : folders) allowed.push_back(fs::weakly_canonical(f, ec));
  if (folders.empty()) allowed.push_back(fs::weakly_canonical(base, ec));
  for (const fs::path& a : allowed)
    if (!a.empty() && inside(real, a)) return real.string();
  why = given.is_absolute() ? "is outside the game's media folders"
                            : "leads out of the game's media folders";
  return {};
}

MediaSystem* install_media(World& world) {
  register_media_components();
  if (auto* m = world.system<MediaSystem>()) return m;
  install_animation(world);  // the animation runs first, so timelines pose over it
  auto* m = world.add_system(std::make_unique<MediaSystem>());
  // Timelines that went live earlier found no MediaSystem to register with, so they are collected
  // now. add() ignores duplicates.
  for (Timeline* t : world.find_components<Timeline>())
    if (t->live()) m->add(t);
  for (VideoPlayer* v : world.find_components<VideoPlayer>())
    if (v->live()) m->add(v);
  return m;
}

void register_media_components() {
  auto& r = ComponentRegistry::instance();
  r.add<Timeline>();
  r.add<VideoPlayer>();
}

}  // namespace engine
