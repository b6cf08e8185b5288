#!/usr/bin/python3
"""The tracker serving its station position to the chart viewer, both real programs on one private
Xvfb display: the tracker's test build runs on the simulated receiver with its GPS output on TCP;
the chart viewer's test build, its GPS set to "TCP/IP" on the tracker's port, shows the position.

usage: gps_link_window_test.py TRACKER OUTPUT_DIR CASE CHART_VIEWER
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import window_test as wt  # noqa: E402  (reads the tracker, OUTPUT and CASE from the command line)

runner = wt.runner
check, wait_for = runner.check, runner.wait_for
CHART_VIEWER = sys.argv[4] if len(sys.argv) > 4 else None


def chart_position(tree):
    for line in tree:
        if line.startswith("chart "):
            return {k: float(v) for k, v in (p.split("=") for p in line.split()[1:])}
    return {}


def case_station_to_chart(x):
    """The chart viewer connects to the tracker's service and follows its station; the tracker counts
    the client; both end cleanly."""
    port = runner.free_port()
    tracker = wt.simulated(x.display, {"ComPort": "TCP/IP", "TCPPort": str(port)})
    chart = None
    try:
        tracker.windows()
        station = wt.station(wt.until_fix(tracker))
        check(station.get("gpsport") == port, "the tracker listens on its port: %s" % station)
        # The chart viewer decodes every fifteenth tick and leaves the last 63 characters of what
        # came for the next time; the tracker sends one sentence per batch of GPS text (one every
        # 5 to 7 s here). At its normal tick a decode sees two sentences or more and takes them.
        chart = runner.Program(x.display, CHART_VIEWER, "RIRAV1", "WXZEPHRIN", tick_ms=1000,
                               settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                         "Com IPPort": str(port), "AIS Active": "FALSE", "AIS Port": "NONE"})
        chart.windows()
        tree = []

        def follows():
            nonlocal tree
            tree = chart.dump()
            at = chart_position(tree)
            return (abs(at.get("lat", 0) - station["lat"]) < 1e-4 and
                    abs(at.get("lon", 0) - station["lon"]) < 1e-4)
        wait_for(follows, 60, "the chart at the tracker's station %s" % station)
        main = [f for f in runner.frames(tree) if "class=WXZephrinFrame" in f[0]]
        check(main and "status 4 *GPS*" in main[0][1], "the chart viewer shows *GPS*")
        check(wt.station(tracker.dump()).get("gpsclients") == 1, "the tracker serves one client")
        tracker.screenshot(x.display, "corvane-gps-link.png")
        chart.quit()
        s = chart.settings()
        check(abs(float(s.get("LAT", "0")) - station["lat"]) < 1e-4 and
              abs(float(s.get("LON", "0")) - station["lon"]) < 1e-4,
              "the chart viewer stores the served position: %s %s" % (s.get("LAT"), s.get("LON")))
        # Its client gone, the tracker serves on.
        wait_for(lambda: wt.station(tracker.dump()).get("gpsclients") == 0, 10, "the client gone")
        tracker.quit()
    finally:
        if chart:
            chart.cleanup()
        tracker.cleanup()


if __name__ == "__main__":
    runner.run({"station_to_chart": case_station_to_chart})
