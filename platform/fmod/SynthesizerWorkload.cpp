#include "SynthesizerWorkload.h"

#include <cstdio>
#include <deque>
#include <vector>

#include "data/StringUtils.h"

namespace fmodmixer {
namespace {

// The most of each kind within a pass, and where that stretch begins.
struct Busiest {
  uint32_t count = 0;
  uint64_t from = 0;
};

// Sums what the blocks of the last pass send, blocks given in order.
class PassWindow {
 public:
  explicit PassWindow(uint64_t blocks) : m_blocks(blocks) {}

  void Add(const SentInBlock& sent) {
    while (!m_inside.empty() && m_inside.front().block + m_blocks <= sent.block) {
      Take(m_inside.front());
      m_inside.pop_front();
    }
    m_inside.push_back(sent);
    Put(sent);
    const uint64_t from = m_inside.front().block;
    Keep(m_notes, m_sum.notes, from);
    Keep(m_messages, m_sum.messages, from);
    Keep(m_controllerResets, m_sum.controllerResets, from);
    Keep(m_systemExclusive, m_sum.systemExclusive, from);
    Keep(m_read, m_sum.read, from);
  }

  const Busiest& Notes() const { return m_notes; }
  const Busiest& Messages() const { return m_messages; }
  const Busiest& ControllerResets() const { return m_controllerResets; }
  const Busiest& SystemExclusive() const { return m_systemExclusive; }
  const Busiest& Read() const { return m_read; }

 private:
  void Put(const SentInBlock& sent) {
    m_sum.notes += sent.notes;
    m_sum.messages += sent.messages;
    m_sum.controllerResets += sent.controllerResets;
    m_sum.systemExclusive += sent.systemExclusive;
    m_sum.read += sent.read;
  }
  void Take(const SentInBlock& sent) {
    m_sum.notes -= sent.notes;
    m_sum.messages -= sent.messages;
    m_sum.controllerResets -= sent.controllerResets;
    m_sum.systemExclusive -= sent.systemExclusive;
    m_sum.read -= sent.read;
  }
  static void Keep(Busiest& busiest, uint32_t count, uint64_t from) {
    if (count > busiest.count) busiest = Busiest{count, from};
  }

  uint64_t m_blocks;
  std::deque<SentInBlock> m_inside;
  SentInBlock m_sum;
  Busiest m_notes, m_messages, m_controllerResets, m_systemExclusive, m_read;
};

// What the synthesizer takes within a pass, in the order a song is judged:
// a song past several limits is told of the first. Each line reads
// "<lead> N <what> within 46 ms at T s, more than the <most> <beyond>".
struct Limit {
  const Busiest& (PassWindow::*busiest)() const;
  uint32_t most;
  const char* lead;
  const char* what;
  const char* beyond;
};
constexpr Limit kLimits[] = {
    {&PassWindow::Notes, 256, "it starts", "notes", "voices of the synthesizer"},
    {&PassWindow::Messages, 512, "it sends the synthesizer", "messages", "it takes in time"},
    {&PassWindow::SystemExclusive, 32, "it sends the synthesizer", "system exclusive messages", "it takes in time"},
    {&PassWindow::ControllerResets, 16, "it sends the synthesizer", "Reset All Controllers messages",
     "it takes in time"},
    {&PassWindow::Read, 8192, "it has", "events", "the synthesizer reads in time each time it starts the song"},
};

class Texts {
 public:
  Texts(const MixerPasses& passes, bool looped, uint64_t endBlock)
      : m_passes(passes), m_looped(looped), m_endBlock(endBlock) {}

  std::string PassMs() const { return Format("%.0f ms", 1000.0 * m_passes.passFrames / m_passes.frequency); }

  // "at 1.25 s", or where the stretch runs past the end into the start again.
  std::string Where(const Busiest& busiest) const {
    std::string where = Format("at %.2f s", Seconds(busiest.from));
    const uint64_t blocks = PassBlocks(m_passes);
    if (m_looped && busiest.from + blocks > m_endBlock) where += ", where it ends and starts again";
    return where;
  }

  double Seconds(uint64_t block) const {
    return static_cast<double>(block) * SynthesizerClock::kBlockFrames / m_passes.frequency;
  }

  static uint64_t PassBlocks(const MixerPasses& passes) {
    return (static_cast<uint64_t>(passes.passFrames) + SynthesizerClock::kBlockFrames - 1) /
           SynthesizerClock::kBlockFrames;
  }

 private:
  const MixerPasses& m_passes;
  bool m_looped;
  uint64_t m_endBlock;
};

}  // namespace

SongWorkload WeighSong(const SongEvents& song, const MixerPasses& passes) {
  SongWorkload workload;
  const uint64_t passBlocks = Texts::PassBlocks(passes);
  SongPlayer player(song, passes.frequency);
  PassWindow window(passBlocks);
  std::vector<SentInBlock> firstPass;  // to weigh the stretch where the song starts again
  SentInBlock sent;
  while (player.Next(sent)) {
    if (sent.block < passBlocks) firstPass.push_back(sent);
    window.Add(sent);
  }
  if (player.LostCount()) {
    workload.failure = Format("a Set Tempo at %.2f s comes after its count of ticks has passed the "
                            "2147483647 the synthesizer counts, from where its timing is lost",
                            Texts(passes, false, 0).Seconds(sent.block));
    return workload;
  }
  const bool ends = player.Ended();
  workload.lastsAPass = !ends || player.EndBlock() >= passBlocks;
  // Looped by the mixer, the song starts again in the block it ends in.
  const bool looped = ends && workload.lastsAPass;
  if (looped) {
    for (SentInBlock again : firstPass) {
      again.block += player.EndBlock();
      window.Add(again);
    }
  }
  if (ends) workload.playedMs = 1000.0 * Texts(passes, false, 0).Seconds(player.EndBlock());
  const Texts texts(passes, looped, ends ? player.EndBlock() : 0);
  for (const Limit& limit : kLimits) {
    const Busiest& busiest = (window.*limit.busiest)();
    if (busiest.count <= limit.most) continue;
    workload.failure = Format("%s %u %s within %s %s, more than the %u %s", limit.lead, busiest.count, limit.what,
                              texts.PassMs().c_str(), texts.Where(busiest).c_str(), limit.most, limit.beyond);
    break;
  }
  return workload;
}

}  // namespace fmodmixer
