// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's thread and its connection. Every sentence goes with the
// priority "message", which the service never lets one sentence of ours
// cut short by itself; a sentence that should cut what is still being said
// sends CANCEL first. ("text" priority would cancel the sentence that
// follows at once too, such as the end of a round after its last letter.)
// The library writes to the service's socket and waits for its answers on
// this thread: SIGPIPE is blocked here, so a service that went away is a
// failed write, not the end of the game. The library itself is loaded only
// when --speak asks for it, so the game without --speak starts and runs
// exactly as light as before. The sentences go in SSML, so that a letter
// is said by its name. A service that went away is asked for again with
// each later sentence: restarted, it speaks on.
#include "speech/speaker.h"

#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "machine/messages.h"
#include "speech/speech_queue.h"

#ifdef PELOMIR_SPEECH
#include <dlfcn.h>
#include <libspeechd.h>
#endif

namespace pelomir {

struct Speaker::Line {
  std::mutex mutex;
  std::condition_variable changed;
  SpeechQueue queue;
  bool stopping = false;  // the game ends: say what waits, then stop
  bool done = false;      // the thread has let go of the service
#ifdef PELOMIR_SPEECH
  SPDConnection* connection = nullptr;
#endif
};

namespace {

void tell_silence(const std::string& why) {
  std::fprintf(stderr, "pelomir: %s\n", why.c_str());
  std::fflush(stderr);
}

// How long the end of the game waits for sentences still on their way.
constexpr auto farewell = std::chrono::milliseconds(500);

#ifdef PELOMIR_SPEECH

// Language "sl"; the voice, rate and pitch stay the user's own.
constexpr const char* language = "sl";

// The functions of the service's client library this speaker calls.
struct SpeechLibrary {
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_set_language) set_language = nullptr;
  decltype(&spd_set_data_mode) set_data_mode = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_close) close = nullptr;
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Loaded once and kept to the end of the program.
std::optional<SpeechLibrary> load_library() {
  void* library = ::dlopen(PELOMIR_SPEECHD_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    tell_silence(std::string(_("no speech library, playing on silently")) +
                 " (" + (why != nullptr ? why : PELOMIR_SPEECHD_SONAME) + ")");
    return std::nullopt;
  }
  SpeechLibrary functions;
  if (!find(library, "spd_open2", functions.open) ||
      !find(library, "spd_set_language", functions.set_language) ||
      !find(library, "spd_set_data_mode", functions.set_data_mode) ||
      !find(library, "spd_cancel", functions.cancel) ||
      !find(library, "spd_say", functions.say) ||
      !find(library, "spd_close", functions.close)) {
    tell_silence(std::string(_("the speech library lacks a function, "
                               "playing on silently")) +
                 " (" PELOMIR_SPEECHD_SONAME ")");
    return std::nullopt;
  }
  return functions;
}

// `quiet`: a failure to open says nothing (the loss was told already).
SPDConnection* open_service(const SpeechLibrary& spd, bool quiet) {
  char* error = nullptr;
  SPDConnection* connection =
      spd.open("pelomir", "main", nullptr, SPD_MODE_SINGLE, nullptr,
               /*autospawn=*/1, &error);
  if (connection == nullptr) {
    std::string why = error != nullptr ? error : "";
    std::free(error);
    // The library's reason may hold the spawned service's own lines.
    for (char& c : why) {
      if (c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    while (!why.empty() && why.back() == ' ') {
      why.pop_back();
    }
    if (!quiet) {
      tell_silence(std::string(_("no speech service, playing on silently")) +
                   (why.empty() ? "" : " (" + why + ")"));
    }
    return nullptr;
  }
  std::free(error);
  if (spd.set_language(connection, language) != 0 ||
      spd.set_data_mode(connection, SPD_DATA_SSML) != 0) {
    if (!quiet) {
      tell_silence(
          _("the speech service refused the Slovene language, "
            "playing on silently"));
    }
    spd.close(connection);
    return nullptr;
  }
  return connection;
}

bool say(const SpeechLibrary& spd, SPDConnection* connection,
         const Utterance& utterance) {
  if (utterance.cut && spd.cancel(connection) != 0) {
    return false;
  }
  return spd.say(connection, SPD_MESSAGE, utterance.text.c_str()) >= 0;
}

// The connection the destructor may shut, set and cleared under the lock.
void publish(const std::shared_ptr<Speaker::Line>& line,
             SPDConnection* connection) {
  const std::lock_guard lock(line->mutex);
  line->connection = connection;
}

// Opens the service again after it went away; tells so when it answers.
SPDConnection* reopen(const std::shared_ptr<Speaker::Line>& line,
                      const SpeechLibrary& spd) {
  {
    const std::lock_guard lock(line->mutex);
    if (line->stopping) {
      return nullptr;  // the game ends: no new connection for it
    }
  }
  SPDConnection* connection = open_service(spd, true);
  if (connection != nullptr) {
    tell_silence(_("the speech service answers again, speaking again"));
    publish(line, connection);
  }
  return connection;
}

void close_service(const std::shared_ptr<Speaker::Line>& line,
                   const SpeechLibrary& spd, SPDConnection*& connection) {
  publish(line, nullptr);
  spd.close(connection);
  connection = nullptr;
}

void talk(const std::shared_ptr<Speaker::Line>& line) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  const std::optional<SpeechLibrary> spd = load_library();
  SPDConnection* connection = spd ? open_service(*spd, false) : nullptr;
  publish(line, connection);
  // Lost: the service answered once and went away; it is asked for again
  // before each sentence. A service never found stays silent.
  bool lost = false;
  std::unique_lock lock(line->mutex);
  for (;;) {
    line->changed.wait(lock,
                       [&] { return line->stopping || !line->queue.empty(); });
    std::optional<Utterance> next = line->queue.take();
    if (!next) {
      break;  // stopping, and nothing left to say
    }
    if (connection == nullptr && !lost) {
      continue;
    }
    lock.unlock();
    if (connection == nullptr) {
      connection = reopen(line, *spd);
      lost = connection == nullptr;
    }
    if (connection != nullptr && !say(*spd, connection, *next)) {
      tell_silence(
          _("the speech service stopped answering, playing on "
            "silently"));
      close_service(line, *spd, connection);
      // Restarted already, the service takes this sentence at once.
      connection = reopen(line, *spd);
      if (connection != nullptr && !say(*spd, connection, *next)) {
        close_service(line, *spd, connection);
      }
      lost = connection == nullptr;
    }
    lock.lock();
  }
  line->connection = nullptr;
  line->done = true;
  lock.unlock();
  line->changed.notify_all();
  if (connection != nullptr) {
    spd->close(connection);
  }
}

#endif

}  // namespace

bool speech_built_in() {
#ifdef PELOMIR_SPEECH
  return true;
#else
  return false;
#endif
}

Speaker::Speaker() : line_(std::make_shared<Line>()) {
#ifdef PELOMIR_SPEECH
  try {
    std::thread(talk, line_).detach();
  } catch (const std::system_error&) {
    tell_silence(_("no thread for the speech service, playing on silently"));
    line_->done = true;
  }
#else
  tell_silence(
      _("this pelomir was built without speech, playing on "
        "silently"));
  line_->done = true;
#endif
}

Speaker::~Speaker() {
  std::unique_lock lock(line_->mutex);
  line_->stopping = true;
  line_->changed.notify_all();
  if (line_->changed.wait_for(lock, farewell, [&] { return line_->done; })) {
    return;
  }
#ifdef PELOMIR_SPEECH
  // A service that does not answer: its socket is shut, so the thread's
  // wait ends and it lets go. The thread holds its own share of the line.
  if (line_->connection != nullptr) {
    ::shutdown(line_->connection->socket, SHUT_RDWR);
  }
#endif
}

void Speaker::hear(const RoundEvent& event) {
  Utterance utterance = utterance_of(last_ ? &*last_ : nullptr, event);
  last_ = event;
  {
    const std::lock_guard lock(line_->mutex);
    if (line_->done) {
      return;
    }
    line_->queue.add(std::move(utterance));
  }
  line_->changed.notify_one();
}

}  // namespace pelomir
