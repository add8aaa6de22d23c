/*
 * Gives an advert outcome as text, falling back to the number for a value that matches no case.
 */
#include "sdk/advertising.h"

namespace sdk {

std::string ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return std::to_string(static_cast<int>(result));
}

}  // namespace sdk
