// SPDX-License-Identifier: GPL-2.0-or-later
// SDL with its video subsystem, started on a display the user can see,
// with what the desktop session asks of it (desktop_session.h).
#pragma once

namespace pelomir {

// Starts SDL's video (throws SdlStartError when there is no display, or
// only one of SDL's invisible drivers) and quits SDL when it ends.
class VideoSubsystem {
 public:
  VideoSubsystem();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

}  // namespace pelomir
