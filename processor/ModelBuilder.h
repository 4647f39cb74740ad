#pragma once

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

// A worker thread that runs `build` each time it is woken. wake() may be
// called on the audio thread: posting a semaphore neither locks nor
// allocates. Wakes that arrive while a build runs make it run again, so the
// latest request is always served.
class ModelBuilder
{
public:
    explicit ModelBuilder (std::function<void()> buildFunction) : build (std::move (buildFunction))
    {
        sem_init (&wakeUp, 0, 0);
        worker = std::thread ([this] { run(); });
    }

    ~ModelBuilder()
    {
        stop();
        sem_destroy (&wakeUp);
    }

    ModelBuilder (const ModelBuilder&) = delete;
    ModelBuilder& operator= (const ModelBuilder&) = delete;

    void wake() noexcept { sem_post (&wakeUp); }

    // Waits for a build in progress and ends the worker; later wakes do nothing.
    void stop()
    {
        if (! worker.joinable())
            return;
        stopping.store (true);
        sem_post (&wakeUp);
        worker.join();
    }

private:
    void run()
    {
        for (;;)
        {
            while (sem_wait (&wakeUp) != 0 && errno == EINTR)
            {
            }
            if (stopping.load())
                return;
            build();
        }
    }

    std::function<void()> build;
    sem_t wakeUp {};
    std::atomic<bool> stopping { false };
    std::thread worker;
};
