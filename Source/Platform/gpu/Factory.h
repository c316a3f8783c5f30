#pragma once
#include "gpu/GpuTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform::Gpu
{
    struct AdapterDesc
    {
        std::string myDescription;
        uint32_t myVendorId = 0;
        uint64_t myDedicatedVideoMemory = 0; // bytes; 0 where the driver does not tell
        uint64_t myDedicatedSystemMemory = 0;
        uint64_t mySharedSystemMemory = 0;
    };

    namespace impl
    {
        class ProbeContext;
    }

    class Adapter
    {
    public:
        explicit Adapter(AdapterDesc aDesc, std::shared_ptr<impl::ProbeContext> aProbe = {}) : myDesc(std::move(aDesc)), myProbe(std::move(aProbe)) {}
        Result GetDesc(AdapterDesc* aDesc) const;
        // The context the factory asked the driver through, for the first device made for this
        // adapter to take (null when the adapter has none).
        const std::shared_ptr<impl::ProbeContext>& GetProbeContext() const { return myProbe; }

    private:
        AdapterDesc myDesc;
        std::shared_ptr<impl::ProbeContext> myProbe;
    };

    // Lists the adapters the system offers: here the one GL renderer, adapter 0.
    class Factory
    {
    public:
        // Asks the GL driver for its renderer (through a hidden window); fails when no GL 4.5
        // context can be had.
        static Result Create(Ref<Factory>* aFactory);

        explicit Factory(std::vector<AdapterDesc> someAdapters, std::shared_ptr<impl::ProbeContext> aProbe = {})
            : myAdapters(std::move(someAdapters)), myProbe(std::move(aProbe)) {}
        // Result::NotFound past the last adapter.
        Result EnumAdapters(uint32_t anIndex, Ref<Adapter>* anAdapter) const;

    private:
        std::vector<AdapterDesc> myAdapters;
        std::shared_ptr<impl::ProbeContext> myProbe;
    };
}
