// SPDX-License-Identifier: GPL-2.0-or-later
// Running a replay: the script's steps become actions on the virtual
// machine's clock, the game runs on that machine until it ends or the
// script runs out, and the run is summed up as one JSON object.
#include "replay/replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/game.h"
#include "game/round_events.h"
#include "machine/code_page.h"
#include "machine/messages.h"
#include "machine/square_wave.h"
#include "platform/virtual/virtual_machine.h"
#include "replay/event_report.h"
#include "replay/output_file.h"
#include "replay/replay_script.h"
#include "replay/screenshot.h"
#include "replay/wav_file.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

// However long the script, the game gets a simulated day past its end to
// finish; a game stuck in a wait ends there instead of hanging the replay.
constexpr double grace_seconds = 86400.0;

struct RunEnd {
  bool ended = false;  // the program ended by itself
  int error_number = 0;
  std::string error_message;
};

// When each step of the script begins, and which of its keys and shots
// have run: the steps of the actions scheduled, in their order, and how
// many of them the machine has run.
struct StepActions {
  std::vector<std::uint64_t> start_fast_tick;
  std::vector<std::size_t> step_index;
  std::size_t run = 0;
};

// Writes the shot of `step` now; a failure is kept with its line.
void take_shot(const ScriptStep& step, const Pixels& screen,
               std::vector<std::string>& shot_failures) {
  const std::string failure =
      write_output_file(step.path, [&screen](const std::string& path) {
        return write_screen_png(screen, path);
      });
  if (!failure.empty()) {
    shot_failures.push_back(format_message(
        _("line %llu: %s"), static_cast<unsigned long long>(step.line),
        failure.c_str()));
  }
}

// Schedules the steps; returns the script's length in fast ticks.
std::uint64_t schedule_steps(VirtualMachine& vm,
                             const std::vector<ScriptStep>& steps,
                             StepActions& actions,
                             std::vector<std::string>& shot_failures) {
  std::uint64_t at_fast_tick = vm.start_fast_tick();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& step = steps[i];
    actions.start_fast_tick.push_back(at_fast_tick);
    switch (step.kind) {
      case ScriptStep::Kind::Wait:
        at_fast_tick += step.wait_fast_ticks;
        break;
      case ScriptStep::Kind::Key:
        actions.step_index.push_back(i);
        vm.add_action(at_fast_tick,
                      [&actions, key = step.key](VirtualMachine& machine) {
                        ++actions.run;
                        machine.press_key(key);
                      });
        break;
      case ScriptStep::Kind::Shot:
        actions.step_index.push_back(i);
        vm.add_action(at_fast_tick, [&actions, &shot_failures,
                                     &step](VirtualMachine& machine) {
          ++actions.run;
          take_shot(step, machine.screen(), shot_failures);
        });
        break;
    }
  }
  // The end of the script: the game runs on until it waits past it.
  vm.add_action(at_fast_tick, nullptr);
  return at_fast_tick - vm.start_fast_tick();
}

// The part of the script after a game that ended by itself at
// `end_fast_tick`: a key or shot the machine never ran, a wait that would
// begin after the end. Its shots are still taken, of the screen as the
// program left it; its first key or wait is the line the report names, and
// stderr is told once. A wait begun before the end (the usual pause after
// the last key) was played. Returns that line, or nothing when the whole
// script ran.
std::optional<std::uint64_t> finish_after_end(
    const std::vector<ScriptStep>& steps, const StepActions& actions,
    std::uint64_t end_fast_tick, const Pixels& screen,
    std::vector<std::string>& shot_failures, std::string& notice) {
  std::vector<bool> ran(steps.size(), false);
  std::uint64_t ended_line = 0;  // the last key played
  for (std::size_t i = 0; i < actions.run; ++i) {
    const std::size_t step = actions.step_index[i];
    ran[step] = true;
    if (steps[step].kind == ScriptStep::Kind::Key) {
      ended_line = steps[step].line;
    }
  }
  std::optional<std::uint64_t> unplayed;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& step = steps[i];
    const bool played = step.kind == ScriptStep::Kind::Wait
                            ? actions.start_fast_tick[i] <= end_fast_tick
                            : ran[i];
    if (played) {
      continue;
    }
    if (step.kind == ScriptStep::Kind::Shot) {
      take_shot(step, screen, shot_failures);
    } else if (!unplayed) {
      unplayed = step.line;
    }
  }
  if (!unplayed) {
    return std::nullopt;
  }
  const auto line = static_cast<unsigned long long>(*unplayed);
  notice =
      ended_line == 0
          ? format_message(_("line %llu: the game ended before the script's "
                             "first key; the rest of the script was not "
                             "played"),
                           line)
          : format_message(_("line %llu: the game ended at line %llu; the "
                             "rest of the script was not played"),
                           line, static_cast<unsigned long long>(ended_line));
  return unplayed;
}

// The outcome of a round as the report names it.
const char* outcome_name(const std::optional<RoundEnd>& end) {
  if (!end) {
    return "unfinished";
  }
  switch (*end) {
    case RoundEnd::Won:
      return "won";
    case RoundEnd::Lost:
      return "lost";
    case RoundEnd::Refused:
      return "refused";
    case RoundEnd::Withdrawn:
      return "withdrawn";
    case RoundEnd::NoWordLeft:
      break;  // no round was started: it has no report
  }
  return "unfinished";
}

RunEnd run_game_on(Game& game) {
  RunEnd end;
  try {
    run_game(game);
  } catch (const ProgramEnded& ended) {
    end.ended = !ended.window_closed;
    end.error_number = ended.error_number;
    end.error_message = ended.message;
  } catch (const std::exception& failure) {
    // A failure the game did not foresee is still reported, not lost.
    end.ended = true;
    end.error_number = error_illegal_function_call;
    end.error_message = std::string("notranja napaka: ") + failure.what();
  }
  return end;
}

// The report's one line. The tones, which a long script may have by the
// hundred thousand, are written straight into the text, not built up as
// JSON objects first: their part of the line is the same, the memory a
// tenth.
// The round's events as they happened, already in the report's words: the
// objects of "events" and of "spoken", each list joined by commas. A long
// storm has tens of thousands; as text they take a fraction of the memory.
struct HeardEvents {
  std::string events;
  std::string spoken;
};

void hear(HeardEvents& heard, double at, const RoundEvent& event) {
  constexpr auto replace = nlohmann::ordered_json::error_handler_t::replace;
  const char* comma = heard.events.empty() ? "" : ",";
  heard.events += comma;
  heard.events += event_json(at, event).dump(-1, ' ', false, replace);
  heard.spoken += comma;
  heard.spoken += spoken_json(at, event).dump(-1, ' ', false, replace);
}

std::string report_of(const VirtualMachine& vm, Game& game, const RunEnd& end,
                      std::uint64_t now_fast_tick,
                      std::optional<std::uint64_t> unplayed_from_line,
                      const HeardEvents& heard) {
  nlohmann::ordered_json report;
  report["ended"] = end.ended;
  if (unplayed_from_line) {
    report["unplayed_from_line"] = *unplayed_from_line;
  }
  if (end.error_number != 0) {
    report["error"] = {{"number", end.error_number},
                       {"message", end.error_message}};
  } else {
    report["error"] = nullptr;
  }
  report["seconds"] =
      static_cast<double>(now_fast_tick - vm.start_fast_tick()) /
      fast_ticks_per_second;
  report["rounds_played"] = game.tally.rounds_played;
  report["words_guessed"] = game.tally.words_guessed;
  report["word_count"] = game.words.word_count;
  report["mistakes"] = game.round.mistakes;
  nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
  for (const RoundReport& round : game.reports) {
    rounds.push_back({{"word", cp852_to_utf8(round.word)},
                      {"word_index", round.word_index},
                      {"outcome", outcome_name(round.end)},
                      {"mistakes", round.mistakes}});
  }
  report["rounds"] = std::move(rounds);
  std::string text = report.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.pop_back();  // the closing brace: the events and tones come last
  // About the longest a tone's entry gets, so the text grows but once.
  constexpr std::size_t tone_bytes = 64;
  text.reserve(text.size() + 48 + heard.events.size() + heard.spoken.size() +
               tone_bytes * vm.notes().size());
  text += ",\"events\":[";
  text += heard.events;
  text += "],\"spoken\":[";
  text += heard.spoken;
  text += "]";
  text += ",\"tones\":[";
  const char* separator = "";
  for (const Note& note : vm.notes()) {
    text += separator;
    text += "{\"start\":" +
            std::to_string(note.start_fast_tick - vm.start_fast_tick()) +
            ",\"divisor\":" + std::to_string(note.divisor) +
            ",\"tone\":" + std::to_string(note.tone_fast_ticks) +
            ",\"gap\":" + std::to_string(note.gap_fast_ticks) + "}";
    separator = ",";
  }
  text += "]}";
  return text;
}

std::string write_sound(const VirtualMachine& vm, std::uint64_t now_fast_tick,
                        const std::string& path) {
  std::uint64_t end_fast_tick = now_fast_tick;
  if (!vm.notes().empty()) {
    const Note& last = vm.notes().back();
    end_fast_tick =
        std::max(end_fast_tick, last.start_fast_tick + last.tone_fast_ticks +
                                    last.gap_fast_ticks);
  }
  const std::vector<std::int16_t> samples =
      render_notes(vm.notes(), vm.start_fast_tick(), end_fast_tick);
  return write_output_file(path, [&samples](const std::string& write_path) {
    return write_wav(write_path, samples);
  });
}

void add_message(std::string& messages, const std::string& message) {
  messages += message;
  messages += '\n';
}

// "" when `dir` is a directory the game can look for its word file in,
// else why not. A missing one is refused rather than played as if it held
// no word file: the words asked for would silently not be there.
std::string directory_fault(const std::string& dir) {
  struct stat seen {};
  int error_number = 0;
  if (::stat(dir.c_str(), &seen) != 0) {
    error_number = errno;
  } else if (!S_ISDIR(seen.st_mode)) {
    error_number = ENOTDIR;
  }
  if (error_number == 0) {
    return "";
  }
  return "--dir " + dir + ": " +
         format_message(_("%s (error %d)"), std::strerror(error_number),
                        error_number);
}

}  // namespace

ReplayResult run_replay(const ReplayOptions& options) {
  ReplayResult result;
  const ReplayScript script = parse_replay_script(options.script_text);
  if (!script.error.empty()) {
    result.exit_status = 2;
    add_message(result.message, script.error);
    return result;
  }
  if (options.start_clock_ticks >= clock_ticks_per_day) {
    result.exit_status = 2;
    add_message(result.message,
                format_message(_("the start tick count must be %d to %d"), 0,
                               static_cast<int>(clock_ticks_per_day - 1)));
    return result;
  }
  const std::string dir = options.dir.empty() ? std::string(".") : options.dir;
  const std::string dir_fault = directory_fault(dir);
  if (!dir_fault.empty()) {
    result.exit_status = 2;
    add_message(result.message, dir_fault);
    return result;
  }

  VirtualMachine vm(options.start_clock_ticks);
  vm.end_when_actions_done(true);
  vm.read_screen_when_asked(true);
  std::vector<std::string> shot_failures;
  StepActions actions;
  const std::uint64_t script_fast_ticks =
      schedule_steps(vm, script.steps, actions, shot_failures);
  vm.set_time_limit(script_fast_ticks + wait_fast_ticks_of(grace_seconds));

  // The game lives on the heap: its word list and images are large.
  System system(vm);
  auto game = std::make_unique<Game>(system);
  game->words.file_path = dir + "/" + word_file_name;
  game->first_word = options.first_word;
  game->words.given_list = options.given_list;
  HeardEvents heard;
  game->observer = [&vm, &heard](const RoundEvent& event) {
    hear(heard,
         static_cast<double>(vm.now_fast_ticks() - vm.start_fast_tick()) /
             fast_ticks_per_second,
         event);
  };
  const RunEnd end = run_game_on(*game);
  const std::uint64_t now_fast_tick = vm.now_fast_ticks();
  result.screen = vm.screen();
  std::string unplayed_notice;
  std::optional<std::uint64_t> unplayed_from_line;
  if (end.ended) {
    unplayed_from_line =
        finish_after_end(script.steps, actions, now_fast_tick, result.screen,
                         shot_failures, unplayed_notice);
  }

  result.report =
      report_of(vm, *game, end, now_fast_tick, unplayed_from_line, heard);
  result.notes = vm.notes();
  if (end.error_number != 0) {
    result.exit_status = 1;
  }
  if (!unplayed_notice.empty()) {
    add_message(result.message, unplayed_notice);
  }
  for (const std::string& failure : shot_failures) {
    add_message(result.message, failure);
    result.exit_status = 2;
  }
  if (!options.wav_path.empty()) {
    const std::string failure =
        write_sound(vm, now_fast_tick, options.wav_path);
    if (!failure.empty()) {
      add_message(result.message, failure);
      result.exit_status = 2;
    }
  }
  return result;
}

}  // namespace pelomir
