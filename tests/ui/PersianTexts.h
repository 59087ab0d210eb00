#pragma once
// The game's Persian player-facing texts, byte for byte, as the UI must show them.
#include <string>
#include <vector>

namespace test {

inline const std::vector<std::string>& persian_texts() {
  static const std::vector<std::string> texts = {
      "هزﺮﻣﺎﯿﺑ اﺪﺧ",                                     // God rest you (death caption)
      " یدﺎﺘﻓا ﺮﯿﮔ",                                     // you got caught (arrest caption)
      "مﺎﻤﺗﺎﻧ ﺖﯾرﻮﻣﺎﻣ",                                  // mission unfinished (failure caption)
      " دراﺪﻧ دﻮﺟو یزﺎﺳ هﺮﯿﺧذ نﺎﮑﻣا ﻪﻠﺣﺮﻣ ﻦﯾا ﻦﯿﺑ رد ",  // saving is not possible in the middle of
                                                         // this stage
      " ﺪﺷ هﺮﯿﺧذ ",                                      // saved
      "ﻦﺷور",                                            // vsync on (FA)
      "شﻮﻣﺎﺧ",                                           // vsync off (FA)
      "! ﺎﯿﺑ ﺪﻌﺑ ﻦﮑﯾدزﻧ ﺎﻫ ﺲﯿﻠﭘ",                        // police are near, come back later!
      " ﺖﺴﯿﻧ ﯽﻓﺎﮐ رﺎﺒﺘﻋا",                               // not enough credit
      "ﺪﯾﻮﺷ ﻞﺼﺘﻣ ﺖﻧﺮﺘﻨﯾا ﻪﺑ",                            // connect to the internet
      ".هﺪﺷ شراﺬﮔ ﺲﯿﻠﭘ ﻪﺑ ﻦﯿﺷﺎﻣ ﻦﯾا",                    // this car has been reported to the police
      "ﺪﯾﻮﺸﯿﻣ ﺐﯿﻘﻌﺗ ﺖﺤﺗ ﺪﻨﯿﺒﺑ ﻦﯿﺷﺎﻣ ﻦﯾا رد ار ﺎﻤﺷ ﺲﯿﻠﭘ ﺮﮔا",  // if the police see you in this car
                                                              // you will be chased
      " ﺪﯿﻫد ﺮﯿﯿﻐﺗ ار ﻦﯿﺷﺎﻣ ﮓﻧر ﻪﺘﻓر هﺎﮔﺮﯿﻤﻌﺗ ﻪﺑ ﻪﺸﻘﻧ یور زا ﺪﯿﻧاﻮﺘﯿﻣ",  // you can go to the repair
                                                                         // shop on the map and
                                                                         // change the car's colour
  };
  return texts;
}

}  // namespace test
