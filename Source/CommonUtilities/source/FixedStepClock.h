#pragma once
#include "Clock.h"

#include <cstdint>

namespace CommonUtilities
{
    // The first reading is 0 and each later one is one step later than the one before, so a timer
    // that reads it once a frame sees frames of exactly that length however long they really take.
    // Each timer needs its own.
    class FixedStepClock final : public Clock
    {
    public:
        explicit FixedStepClock(std::int64_t aStepNanoseconds);
        // A step of aSeconds, to the nearest nanosecond.
        static FixedStepClock FromSeconds(float aSeconds);

        std::int64_t ReadNanoseconds() override;
        std::int64_t GetStepNanoseconds() const { return myStep; }
        // The readings from the next one on move by aStepNanoseconds.
        void SetStepNanoseconds(std::int64_t aStepNanoseconds);
        static std::int64_t ToNanoseconds(float aSeconds);

    private:
        std::int64_t myStep;
        std::int64_t myNow = 0;
        bool myIsRead = false;
    };
}
