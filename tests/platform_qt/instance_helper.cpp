// A small editor stand-in for the single-instance tests: starts as the editor does and reports on stdout.
// Usage: instance_helper <folder> <path or -> <milliseconds to stay when primary> [no-handler | busy]
// "busy": the primary's own thread is blocked for two seconds before its event loop runs, as a slow start-up.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/qt/qt_single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: instance_helper folder path|- ms [no-handler | busy]\n");
        return 2;
    }
    QtSingleInstance instance(argv[1]);
    std::optional<std::string> path;
    if (std::strcmp(argv[2], "-") != 0) {
        path = argv[2];
    }
    InstanceStart start = instance.Start(path);
    switch (start) {
        case InstanceStart::kHandedOver:
            std::printf("handed-over\n");
            return 0;
        case InstanceStart::kSecondary:
            std::printf("secondary\n");
            return 0;
        case InstanceStart::kPrimary:
            std::printf("primary\n");
            break;
    }
    std::fflush(stdout);
    if (argc < 5 || std::strcmp(argv[4], "no-handler") != 0) {
        instance.SetOpenHandler([](const std::string& fullPath) {
            std::printf("opened %s\n", fullPath.c_str());
            std::fflush(stdout);
        });
    }
    if (argc >= 5 && std::strcmp(argv[4], "busy") == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::printf("awake\n");
        std::fflush(stdout);
    }
    QTimer::singleShot(std::atoi(argv[3]), &app, &QCoreApplication::quit);
    return app.exec();
}
