#pragma once

namespace app::desktop {

/// CPU seconds the calling thread has used.
double ThreadCpuSeconds();
/// CPU seconds the whole process has used, every thread counted.
double ProcessCpuSeconds();

}  // namespace app::desktop
