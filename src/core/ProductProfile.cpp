/*
 * Builds the one mutable product profile on first use and hands out the same instance by
 * reference.
 */
#include "core/ProductProfile.h"

namespace kt {

ProductProfile &profile()
{
    static ProductProfile p;
    return p;
}

} // namespace kt
