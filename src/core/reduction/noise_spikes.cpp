/*
 * Turns the spike passes into the editor for one test. noiseChannels chooses which rows of the
 * .DAT to check. checkChannels loads each row, runs cleanChannel on it and lists every sample that
 * differs from a copy taken beforehand. In edit mode, writeRepairs patches only those samples into
 * a copy of the file, at offsets from sampleBase, and commits it. Samples are read through
 * LoadChannel but written at sampleBase offsets, so the two layouts must agree; EditNoiseSpikes
 * wraps the whole run in its questions and messages.
 */
#include "core/reduction/noise_spikes.h"

#include <algorithm>
#include <cerrno>

#include "core/common/number_text.h"
#include "core/reduction/binary_file.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/lap_file.h"
#include "core/shell/edition.h"

namespace vnx::reduction {

namespace {

using common::numberText;

// The sensor text of the table entry at index row decides: any sensor containing "Analog" gets the
// Analog limits (minimum 0), even on the engine row; otherwise the engine flag picks the RPM
// column.
NoiseColumn rpmColumn(const channels::ChannelTable& table, int row, bool engine) {
  const auto& sensor = table[static_cast<std::size_t>(row)].sensor;
  if (sensor.find("Analog") != std::string::npos) return NoiseColumn::Analog;
  return engine ? NoiseColumn::EngineRpm : NoiseColumn::OtherRpm;
}

// 0-based file offset of a row's stored sample 0 (the layout LoadChannel reads).
std::uint64_t sampleBase(const DatInfo& dat, int row) {
  const SlotRef ref = slotOf(dat, row);
  const auto index = static_cast<std::size_t>(ref.index);
  switch (ref.group) {
    case SlotGroup::Block: {
      const auto& h = dat.header1;
      // First-generation blocks lie one after another, each engPts two-byte samples, with one
      // value before sample 0; dataStartByteCh1 counts from 1. Example: dataStartByteCh1 129,
      // engPts 1000, index 2 gives 128 + 2 * 2001 = 4130.
      return static_cast<std::uint64_t>(h.dataStartByteCh1 - 1) +
             2 * (static_cast<std::uint64_t>(ref.index) * static_cast<std::uint64_t>(h.engPts) + 1);
    }
    case SlotGroup::Rpm:
      // The strt positions also count from 1, hence the - 1.
      return static_cast<std::uint64_t>(dat.header2.rpm[index].strt - 1);
    case SlotGroup::Analog:
      return static_cast<std::uint64_t>(dat.header2.analog[index].strt - 1);
    default:
      return 0;
  }
}

// Rows of a second-generation group, by slot index.
int rowOfSlot(const DatInfo& dat, SlotGroup group, int index) {
  // Rows are scanned from 1 upward, and the scan stops at the first row past 31 that has no slot.
  // A slot held by no row gives 0, which hasSamples rejects.
  for (int row = 1; row <= channels::kChannelRows; ++row) {
    const SlotRef ref = slotOf(dat, row);
    if (ref.group == SlotGroup::None && row > 31) break;
    if (ref.group == group && ref.index == index) return row;
  }
  return 0;
}

bool hasSamples(const DatInfo& dat, int row) {
  return row > 0 && sampleCount(dat, row) > 0;
}

struct RunOutcome {
  std::vector<NoiseChannelResult> channels;
  bool aborted = false;
};

// Progress is stepped before each channel. An abort, here or inside the passes, drops every result
// gathered so far, so nothing partial is written.
RunOutcome checkChannels(const DatInfo& dat, const std::vector<NoiseChannel>& list,
                         common::Progress* progress) {
  RunOutcome out;
  const auto total = static_cast<long long>(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    const NoiseChannel& ch = list[k];
    if (progress) {
      progress->step(static_cast<long long>(k), total, ch.status);
      if (progress->abortRequested()) {
        out.aborted = true;
        return out;
      }
    }
    ChannelColumn column = LoadChannel(dat, ch.row);
    NoiseChannelResult r;
    r.row = ch.row;
    r.name = ch.name;
    r.samples = static_cast<std::int64_t>(column.samples.size());
    // The copy is taken before the passes run so the changes can be found by comparing sample by
    // sample. A missing sample inside a repair stays missing, so a channel can have fewer changes
    // than its repair spans cover.
    const std::vector<std::int16_t> before = column.samples;
    NoisePassResult passes =
        cleanChannel(column.samples, ch.engine, ch.column, column.SampleRate, progress);
    if (passes.aborted) {
      out.aborted = true;
      return out;
    }
    r.repairs = std::move(passes.repairs);
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != column.samples[i])
        r.changes.push_back({static_cast<std::int64_t>(i), before[i], column.samples[i]});
    out.channels.push_back(std::move(r));
  }
  if (progress) progress->step(total, total, {});
  return out;
}

// The whole file through a temporary copy with the changed samples patched in.
common::FileResult writeRepairs(const DatInfo& dat,
                                const std::vector<NoiseChannelResult>& channels) {
  // The whole file is copied first and only changed samples are overwritten. If a write fails,
  // patching stops and the result of commit is returned.
  BinaryReplace out(dat.path);
  out.copyFrom(dat.path, 0, dat.fileSize, 0);
  std::string two;
  for (const auto& ch : channels) {
    const std::uint64_t base = sampleBase(dat, ch.row);
    for (const auto& change : ch.changes) {
      // Example: base 4130 and stored sample 10 give byte offset 4150.
      const std::uint64_t at = base + 2 * static_cast<std::uint64_t>(change.index);
      if (at + 2 > dat.fileSize) continue;  // past the end: read as missing, never changed
      two.clear();
      putI16(two, change.after);
      if (!out.write(at, two)) break;
    }
  }
  return out.commit();
}

std::string failureText(const std::filesystem::path& path, const common::FileResult& file) {
  return "The repaired data could not be written to " + path.string() + ": " +
         (file.error.empty() ? std::string("write error") : file.error) +
         ".  The file is unchanged.";
}

}  // namespace

// An empty list is returned for a file without data. First generation checks at most four blocks,
// skipping block 3 when freqHz3 marks it as lap marks. Second generation takes the RPM slots and
// then, with analog, the analog slots.
std::vector<NoiseChannel> noiseChannels(const DatInfo& dat, const channels::ChannelTable& table,
                                        bool analog) {
  std::vector<NoiseChannel> list;
  if (!dat.hasData()) return list;
  if (dat.family == DatFamily::First) {
    const int blocks = std::min<int>(dat.header1.channels, 4);
    for (int row = 1; row <= blocks; ++row) {
      if (row == 3 && dat.header1.freqHz3 == kLapMarkBlock) continue;
      if (!hasSamples(dat, row)) continue;
      NoiseChannel ch;
      ch.row = row;
      ch.engine = row == 1;
      ch.column = rpmColumn(table, row, ch.engine);
      ch.name = row == 1 ? "Engine RPM" : "Freq Channel #" + numberText(row);
      ch.status = row == 1 ? "Checking Engine RPM" : "Checking Channel " + std::to_string(row);
      list.push_back(std::move(ch));
    }
    return list;
  }
  const auto& h = dat.header2;
  // The header counts are clamped to the slot tables so a bad header cannot index past them.
  const int frequency = std::clamp<int>(h.numRpmChannels, 0, kRpmSlots);
  for (int n = 1; n <= frequency; ++n) {
    const int row = rowOfSlot(dat, SlotGroup::Rpm, n - 1);
    if (!hasSamples(dat, row)) continue;
    NoiseChannel ch;
    ch.row = row;
    ch.engine = n == 1;
    ch.column = rpmColumn(table, row, ch.engine);
    ch.name = n == 1 ? "Engine RPM" : "Freq Channel #" + numberText(n);
    ch.status = "Checking RPM Channel" + numberText(n);
    list.push_back(std::move(ch));
  }
  if (!analog) return list;
  const int analogs = std::clamp<int>(h.numAnalogChannels, 0, kAnalogSlots);
  for (int n = 1; n <= analogs; ++n) {
    const int row = rowOfSlot(dat, SlotGroup::Analog, n - 1);
    if (!hasSamples(dat, row)) continue;
    NoiseChannel ch;
    ch.row = row;
    ch.column = NoiseColumn::Analog;
    // Analog channels are numbered on after the frequency channels. Example: with 2 RPM channels,
    // analog 1 is named "Channel #3".
    ch.name =
        "Channel #" + numberText(frequency + n) + "   (Analog Channel #" + numberText(n) + ")";
    ch.status = "Checking Analog Channel" + numberText(n);
    list.push_back(std::move(ch));
  }
  return list;
}

std::string noiseWarningText() {
  return "The process of editing out 'noise' spikes can be useful if occasional 'spikes' or drops "
         "in engine or "
         "wheel RPM data are recorded.  If many spikes or drops occur, you must find the cause of "
         "the problem "
         "and record the data again. (p 40)\r\rOnce you edit out the noise spikes, you can NOT "
         "reproduce the "
         "original data.  If you want the original data with the spikes or drops, do not continue "
         "and answer "
         "'No' to the question below.  This would be the case if you were trying to record "
         "ignition misfires, "
         "or troubleshoot bad sensor signals.\r\rIf you want to keep a copy of the data with the "
         "noise spikes "
         "AND a copy with the spikes edited out, click on File, then Save As at the Main Screen to "
         "save a copy "
         "of this file to a new name.  Then Edit Noise Spikes from this new copy, keeping the "
         "original copy "
         "unchanged.\r\rDo you want to continue?";
}

std::string noiseEditNowText(int total) {
  return numberText(total) +
         " 'Noise Spikes' have been found in this data.  You can have the program Edit them out "
         "now (answer "
         "Yes below) or Edit them out at a later time (answer No below).\r\rAnswering No is good "
         "for debugging "
         "the source of the 'Noise Spikes'.  Then you can click click on Edit at the top of the "
         "Main Screen, "
         "then Edit Out Noise Spikes to eliminate noise spikes at a later time.\r\rDo you want to "
         "Edit out "
         "'Noise Spikes' now?";
}

// Each round resets the result and reads the header again. Round 0 runs in the mode given; a Yes
// to the closing question sets edit mode and starts another round. The closing question is not
// asked in round 2, so there are at most three rounds.
NoiseResult EditNoiseSpikes(const std::filesystem::path& test, const channels::ChannelTable& table,
                            NoiseOptions options, common::Prompts& prompts,
                            common::Progress* progress) {
  NoiseResult result;
  const std::filesystem::path datPath = testFile(test, ".DAT");
  // A Yes to the closing question runs the editor again in edit mode; an edit
  // that still finds many spikes may ask once more, never without end.
  for (int round = 0; round < 3; ++round) {
    result = NoiseResult{};
    result.edit = options.edit;
    // The warning is asked only in edit mode with preference 0, including a round reached through
    // a Yes.
    if (options.edit && options.preference == 0 &&
        prompts.ask("!!!  Warning  !!!", noiseWarningText(), common::Buttons::YesNo,
                    common::Icon::Warning) != common::Answer::Yes) {
      result.declined = true;
      return result;
    }
    const DatInfo dat = ReadDatHeader(datPath);
    if (!dat.opened || dat.damaged) {
      result.failed = true;
      result.message =
          dat.damaged ? dat.message : "The file " + datPath.string() + " can not be read.";
      prompts.message(shell::kProgramName, result.message, common::Icon::Critical);
      return result;
    }
    const auto list = noiseChannels(dat, table, options.analog);
    // The result is returned with no flag set and no message shown.
    if (list.empty()) return result;  // nothing recorded: ends quietly

    RunOutcome run = checkChannels(dat, list, progress);
    if (run.aborted) {
      result.aborted = true;
      return result;
    }
    result.channels = std::move(run.channels);

    if (options.edit) {
      bool anyChange = false;
      for (const auto& ch : result.channels) anyChange = anyChange || !ch.changes.empty();
      if (anyChange) {
        result.file = writeRepairs(dat, result.channels);
        if (!result.file.ok) {
          result.failed = true;
          result.message = failureText(datPath, result.file);
          prompts.message(shell::kProgramName, result.message, common::Icon::Critical);
          return result;
        }
        result.written = true;
      }
      for (const auto& ch : result.channels) {
        const int count = ch.spikes();
        // Preference 0 reports any channel with a spike. Preference 1 reports only channels whose
        // spikes exceed 5 % of their samples: for 20000 samples, more than 1000.
        const bool tell =
            options.preference == 0
                ? count > 0
                : options.preference == 1 && count > 0.05 * static_cast<double>(ch.samples);
        if (tell)
          prompts.message(shell::kProgramName,
                          numberText(count) + " Noise spikes found in " + ch.name);
      }
    }

    const int total = result.total();
    // The list is non-empty and the run was not aborted, so channels holds at least one entry; the
    // threshold uses the sample count of the last channel checked.
    const double lastCount = static_cast<double>(result.channels.back().samples);
    // In check mode, any spike leads to the question. With preference 1 it is also asked in edit
    // mode when spikes exceed 10 % of lastCount: with 5000 samples, a total of 600 asks.
    const bool ask =
        (!options.edit && total > 0) || (options.preference == 1 && total > 0.1 * lastCount);
    if (ask && round < 2) {
      if (prompts.ask("Edit Out 'Noise Spikes' ?", noiseEditNowText(total), common::Buttons::YesNo,
                      common::Icon::Warning) == common::Answer::Yes) {
        options.edit = true;
        continue;
      }
    } else if (total == 0 && options.preference == 0) {
      prompts.message(shell::kProgramName, "No noise spikes found.");
    }
    return result;
  }
  return result;
}

}  // namespace vnx::reduction
