// Which icon a sound file gets, by the extension of its name.
//
// Pure function; any thread.
#pragma once

#include <string_view>

// The four pictures of the audio image list, in the order they are added.
enum class AudioIcon { Sound = 0, Midi = 1, Mp3 = 2, Wav = 3 };

// The extension is the text from the last '.' that is not the name's first character to the
// end; without such a '.', the whole name. ".midi" gives Midi; other extensions of 4
// characters: ".mp3" Mp3, ".wav" Wav, ".mid" Midi; everything else Sound. Case-sensitive.
AudioIcon IconForFileName(std::string_view name);
