// Stands in for the application library (data\app.so) in the host's tests.
#include "StubLog.h"
#include "velmoran_engine.h"

extern "C" VEL_EXPORT int velmoran_app_main(const VelAppLaunch *launch)
{
    stubLog("app: started with " + std::to_string(launch->argument_count) + " arguments");
    return 0;
}
