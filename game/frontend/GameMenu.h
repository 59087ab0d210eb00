#pragma once
// The pause menu. Pausing slows the game to a stop over about a second, then
// shows the menu: a map centred on the player that can be dragged and zoomed
// (the zoom slider, two fingers or the mouse wheel on it), the save slots, a restart and
// the way back to the main menu. The interface keeps answering while the
// game's time stands still.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Camera;
class UiSlider;
class UiText;
}  // namespace engine

namespace game {

class GameState;
class LoadingScene;
class MonyCount;

class GameMenu : public engine::Behaviour {
  ENGINE_COMPONENT(GameMenu)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef PauseMenuObj;                             // the pause menu panel
  ObjRef GameStateObj;                             // the game-state object (tag "GameState")
  engine::Ref<GameState> GameStateSc;              // its game state
  ObjRef MiniMapCam;                               // the map camera's object, moved when dragging
  ObjRef PlayerPointer;                            // the player's marker on the map
  ObjRef playerTrans;                              // the player (tag "Player")
  engine::Ref<engine::UiSlider> ZoomSlider;        // the map's orthographic size
  float maxLeftDrag = -1000, maxRightDrag = 1000;  // metres: the map camera's range of x
  float maxTopDrag = 1000, maxDownDrag = -1000;    // metres: its range of z (down < z < top)
  engine::Ref<engine::Camera> MapCam;              // the camera on MiniMapCam
  bool Pause = false;                              // pausing or paused
  bool dragMap = false;                            // the map is being dragged
  engine::Ref<engine::UiText> TxtMsgSave;          // the result of a slot save
  std::vector<engine::Ref<engine::UiText>> TxtSaveBtns;  // slot buttons' labels, slot 1 first
  engine::Ref<LoadingScene> LoadingSc;  // shows the bar while the main menu loads (optional)
  float DragSpeed = 20;                 // metres of map per unit of pointer movement
  float PointerHeight = 0;              // metres: the marker floats this far over the player
  ObjRef MapArea;                       // the UI element the map shows on (wheel zoom)

  void PauseGame();
  void BackToGame();
  void DragMapDown();
  void DragMapUp();
  void MoveToPlayerLoc();
  void BtnMainMenu();
  void BtnRestart();
  // Saves into slot `Index` (1 first) when the level allows it.
  void BtnSaveProf(int Index);
  // Labels the slot buttons with their saves' dates; a damaged slot says so.
  void ShowOldSaves();
  // The zoom slider moved: the map follows at once.
  void SetMapZoom(float size);

  // The message line and the labels as shown.
  const std::string& save_message() const { return save_message_; }
  bool paused() const { return Pause && shown_; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  void find_partners();
  void show_menu(bool shown);
  void PlayerLocPos();
  void place_player_pointer();
  void drag_step();
  void pinch_step();
  void wheel_step();
  void leave_for_another_scene();
  void set_save_message(const std::string& text);
  MonyCount* money() const;
  bool english() const;

  bool shown_ = false;
  bool leaving_ = false;  // the main menu or a restart is loading
  std::string save_message_;
  std::string slot_problem_;             // the first damaged slot's problem at the last labelling
  std::vector<std::string> own_labels_;  // the buttons' texts before any save labelled them
  float pinch_distance_ = 0;             // pixels between two fingers on the map, last frame
};

}  // namespace game
