#include "app/FontconfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace platform {

FontconfigWarmUp::FontconfigWarmUp()
    : m_loader([] { FcInit(); })
{
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    Wait();
}

void FontconfigWarmUp::Wait()
{
    if (m_loader.joinable())
        m_loader.join();
}

} // namespace platform
