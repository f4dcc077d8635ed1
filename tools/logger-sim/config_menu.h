#pragma once
// The second-generation box's configuration text menu (98h) and memory-test
// menu (9Bh): it uploads and accepts its configuration block, changes the
// number of recording segments and runs its memory test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "box_recording.h"
#include "sim_line.h"

namespace sim {

struct ConfigFaults {
  bool corrupt = false;      // the uploaded block has a bad checksum in its second section
  int reject = 0;            // the first N downloads get no ACK
  bool shortUpload = false;  // the upload stops short of the length it announced
};

class ConfigMenu {
 public:
  // bytes: 316, 324 or 984. The block starts from the recording's channels.
  ConfigMenu(Line& line, const BoxRecording& rec, int bytes, ConfigFaults faults);

  // Serves 98h or 9Bh and the menu that follows, until the program leaves it
  // with "Q". False for any other byte. segments and erase are the box's.
  bool handle(int b, int& segments, const std::function<void()>& erase);

  // The block as it stands now (after any download the box accepted).
  const std::vector<std::uint8_t>& image() const { return image_; }
  bool received() const { return received_; }

 private:
  // One menu command line (up to CR); empty when the program went quiet.
  std::string readLine(int ms);
  void configMenu(int& segments, const std::function<void()>& erase);
  void memoryMenu();
  void upload();
  void download();

  Line& line_;
  ConfigFaults faults_;
  std::vector<std::uint8_t> image_;
  bool received_ = false;
};

}  // namespace sim
