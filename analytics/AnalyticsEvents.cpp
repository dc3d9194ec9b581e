#include "analytics/AnalyticsEvents.h"

namespace tt {

// Registered so scene data may carry it; it has no fields or operations of its own.
TT_COMPONENT(AnalyticsEvents);

}  // namespace tt
