#include "engine/media/MediaSystem.h"

#include <algorithm>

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
  for (size_t i = 0; i < n; ++i)
    if (Timeline* t = timelines_[i]; t && t->live()) t->advance(dt);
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

MediaSystem* install_media(World& world) {
  register_media_components();
  if (auto* m = world.system<MediaSystem>()) return m;
  install_animation(world);  // the animation runs first, so timelines pose over it
  auto* m = world.add_system(std::make_unique<MediaSystem>());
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
