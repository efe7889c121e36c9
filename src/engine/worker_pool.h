// Threads that run one job on several lanes at once, the caller being lane 0.
// They are made when first needed and then wait, spinning for a while and
// then asleep, for the next job.
#pragma once

#include <functional>

namespace ombrix {

// Runs job(lane) for every lane below `lanes` and returns when all have
// returned; `waiting` is called about every millisecond while lane 0 waits
// for the others. Runs fewer lanes when threads cannot be made; returns the
// number run.
unsigned RunOnLanes(unsigned lanes, const std::function<void(unsigned lane)>& job,
                    const std::function<void()>& waiting);

}  // namespace ombrix
