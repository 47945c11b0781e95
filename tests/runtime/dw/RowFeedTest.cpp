// A reader waiting for room in a full feed wakes when the read is stopped, by the taker or by
// abandoning everything, and hands on nothing more.
#include "dw/RowFeed.h"
#include "threads/ReadStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

TEST(RowFeed, AReaderWaitingForRoomWakesWhenTheReadStops)
{
    const std::function<void(rt::ReadStop&, rt::RowFeed&)> maneras[] = {
        [](rt::ReadStop& s, rt::RowFeed&) { s.stop(); },
        [](rt::ReadStop&, rt::RowFeed& f) { f.stop(); },
        [](rt::ReadStop&, rt::RowFeed&) { rt::ReadStop::stop_all(); },
    };
    for (std::size_t m = 0; m < std::size(maneras); ++m) {
        SCOPED_TRACE(m);
        rt::ReadStop stop;
        rt::RowFeed feed(stop);
        std::atomic<int> puestos = 0;
        std::atomic<bool> rechazado = false;
        std::thread lector([&] {
            for (;;) {
                rt::DwRowWriter::Block b;
                b.rows = 4096;
                if (!feed.put(std::move(b))) {
                    rechazado = true;
                    return;
                }
                ++puestos;
            }
        });
        // The feed fills and the reader waits: nobody takes the rows.
        while (puestos < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(puestos.load(), 4);
        maneras[m](stop, feed);
        lector.join();
        EXPECT_TRUE(rechazado);
        EXPECT_TRUE(feed.pending()) << "what was put stays for the taker to drop";
    }
}
