// The SDL window, speaker, keyboard and clock.
