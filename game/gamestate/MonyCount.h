#pragma once
// The player's money and its counter on the screen: a zero-padded number that
// rolls over about half a second to each gain or payment. It lives on the
// game-state object, loads the money of the save the run started from, and
// keeps the continue record's money in step once the story has moved past it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace game {

class GameState;
struct RunStart;

class MonyCount : public engine::Behaviour {
  ENGINE_COMPONENT(MonyCount)
 public:
  float MaxNumMony = 9;                 // digits the counter shows, zero padded
  float Mony = 0;                       // the player's money
  engine::Ref<engine::UiText> TxtMony;  // the counter
  int IndexLastSave = 0;                // slot the money was loaded from (0: continue record)
  int showMony = 0;                     // Mony rounded, as last shown
  int fristMony = 0;                    // rounded money when the running addition began
  float changeMony = 0;                 // amount being added (negative: a payment)
  bool courentMony = false;             // an addition is being animated
  std::string SumMonys;                 // the counter's text
  float TaxiMonyFrist = 8;              // metres of a taxi ride per unit of fare
  float FinalCash = 0;                  // fare of the current taxi ride

  // Starts rolling the counter by `getAddMony` (negative: a payment). Ignored while another
  // addition rolls.
  void AddMony(float getAddMony);
  // The fare of a taxi ride: the straight distance between the two places over TaxiMonyFrist.
  void TaxiCalMony(engine::SceneObject* GetFristLoc, engine::SceneObject* GetEndLoc);
  // Pays the fare of the ride.
  void TaxiEndGetMony();
  void ShowMony();
  // The money once the addition rolling now has ended (what a save keeps).
  float settled_money() const { return courentMony ? fristMony + changeMony : Mony; }

  // Takes the money of the save the run starts from (the game state calls it before it
  // clears a new game's request; otherwise the counter reads the store itself).
  void start_run(const RunStart& start);
  // The counter's text for an amount: zero padded to `digits`, never cut.
  static std::string counter_text(int amount, int digits);

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  GameState* game_state() const;
  bool started_ = false;
};

}  // namespace game
