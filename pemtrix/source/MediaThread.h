#pragma once
/**
 * Marks the library's media threads (stream, playback and talk receive
 * threads). Their callbacks must not end the session they run for: logout
 * and freeing the server record would wait for the calling thread itself.
 */
namespace pemtrix {

inline thread_local bool t_mediaThread = false;

/** Called first on every media thread. */
inline void MarkMediaThread() {
    t_mediaThread = true;
}
inline bool InMediaThread() {
    return t_mediaThread;
}

} // namespace pemtrix
