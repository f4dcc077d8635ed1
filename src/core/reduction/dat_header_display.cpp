/*
 * Builds the text boxes that show a .DAT header field by field. A second-generation header gives
 * three boxes: RPM slots 1 to 10, then analog slots 1 to 10 and 11 to 20. A first-generation
 * header gives one box. A file that was not opened, or a header whose Product text is empty, gives
 * none. A damaged file is shown by the family its Product text names.
 */
#include "core/reduction/dat_header_display.h"

#include <charconv>
#include <cstdint>

#include "core/common/number_text.h"
#include "core/common/prompts.h"

namespace vnx::reduction {

namespace {

using common::kLineBreak;

// Integers go through numberText and lose the blanks around them.
std::string num(std::int32_t v) { return std::string(common::trimBlanks(common::numberText(static_cast<double>(v)))); }

// A stored float as its shortest text ("2", "0.5"), not the double's digits.
std::string numF(float v) {
  char buf[32];
  // to_chars without a precision gives the shortest text that reads back as the same float, so a
  // stored 0.1f shows as "0.1".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The notice as shown: without its leading byte 26 and padding.
std::string noticeShown(const std::string& notice) {
  std::string_view n = notice;
  if (!n.empty() && n.front() == '\x1A') n.remove_prefix(1);
  while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.remove_suffix(1);
  return std::string(n);
}

// Each line is preceded by a break, so every box's text starts with one.
void line(std::string& text, const std::string& content) {
  text += kLineBreak;
  text += content;
}

// from and to are 1-based and inclusive; slot i is slots[i - 1], matching the number in its label.
void slotLines(std::string& text, const DatSlot* slots, int from, int to) {
  for (int i = from; i <= to; ++i) {
    const DatSlot& s = slots[i - 1];
    line(text, num(i) + " Strt: " + num(s.strt) + "   Freq: " + num(s.freq) + "   # Pts: " + num(s.pts) +
                   "   PPR: " + numF(s.ppr));
  }
}

}  // namespace

std::vector<HeaderBox> headerDisplay(const DatInfo& dat) {
  std::vector<HeaderBox> boxes;
  if (!dat.opened) return boxes;
  // A damaged file shows the fields it holds, when its whole header is there.
  const DatFamily family = dat.damaged ? dat.headerFamily : dat.family;
  // An empty Product text shows nothing for that family.
  if (family == DatFamily::Second && !dat.header2.product.empty()) {
    const DatHeader2& h = dat.header2;
    const std::string heading = "Varnix II Header Info:";
    HeaderBox rpm{"RPM Channels", {}};
    line(rpm.text, heading);
    line(rpm.text, "Product: " + h.product);
    line(rpm.text, "Notice: " + noticeShown(h.notice));
    line(rpm.text, "NumRPMChannels: " + num(h.numRpmChannels));
    slotLines(rpm.text, h.rpm.data(), 1, 10);
    boxes.push_back(rpm);
    // Two boxes of ten slots each, analog 1..10 then 11..20; slots past 20 are not shown.
    for (int part = 0; part < 2; ++part) {
      HeaderBox analog{part == 0 ? "Analog Channels" : "Analog Channels, cont", {}};
      line(analog.text, heading);
      line(analog.text, "NumAnalogChannels: " + num(h.numAnalogChannels));
      slotLines(analog.text, h.analog.data(), 1 + 10 * part, 10 + 10 * part);
      boxes.push_back(analog);
    }
  } else if (family == DatFamily::First && !dat.header1.product.empty()) {
    const DatHeader1& h = dat.header1;
    HeaderBox box{"Varnix Header Info", {}};
    line(box.text, "Varnix Header Info:");
    line(box.text, "Product: " + h.product);
    line(box.text, "Notice: " + noticeShown(h.notice));
    line(box.text, "Laps: " + num(h.laps));
    line(box.text, "Channels: " + num(h.channels));
    line(box.text, "FreqHz1: " + num(h.freqHz1));
    line(box.text, "FreqHz2: " + num(h.freqHz2));
    line(box.text, "FreqHz3: " + num(h.freqHz3));
    line(box.text, "Clock1: " + num(h.clock1));
    line(box.text, "Clock2: " + num(h.clock2));
    line(box.text, "Clock3: " + num(h.clock3));
    line(box.text, "DataStartByteCh1: " + num(h.dataStartByteCh1));
    line(box.text, "EngPts: " + num(h.engPts));
    line(box.text, "AxlePts: " + num(h.axlePts));
    line(box.text, "WheelPts: " + num(h.wheelPts));
    line(box.text, "EnginePPR: " + numF(h.enginePPR));
    // The three block PPRs are labelled 1 to 3.
    for (int i = 0; i < 3; ++i) line(box.text, "PPR(" + num(i + 1) + "): " + num(h.ppr[static_cast<std::size_t>(i)]));
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace vnx::reduction
