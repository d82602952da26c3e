// The download service: starts, watches and stops the one task of a Download object.
// Threading: StartTask and StopTask are called on one thread (the caller's UI thread, say);
// GetBytesReceived may be called on it at any moment while the task's threads run or end.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/task_param.h"

namespace net {

// Copies what it needs of `param` (texts without CR and LF), sets 0x1000 in the copy's mode,
// parses the URL and starts the task's controller thread. True: started, returns at once, no
// event on the calling thread. False (object busy, URL refused, no thread): nothing started,
// object unchanged, no event will come. `param` may be changed or freed once this returns.
bool StartTask(Download& download, const TaskParam& param);

// Bytes received so far by the object's task over all its connections; 0 with no task.
std::int32_t GetBytesReceived(Download& download);

// Stops the object's task: flags it, waits at most stopWait/20 steps of 20 ms for its
// connections, asks its controller to end it (TaskEnded still comes, on that thread) and empties
// the object. After return the task never writes into the object's storage again.
void StopTask(Download& download);

// The FTP password that a record's null password slot stands for: by convention the e-mail
// address of the program's user or maker, which only the calling program knows (empty until
// set). Any thread; holds for the tasks started after the call.
void SetAnonymousPassword(std::string_view password);

}  // namespace net
