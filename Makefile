# The two commands a new user needs: `make run` and `make test`.
# Both install missing system packages first (scripts/install-deps.sh), then configure and build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps configure build run test test-main test-asan test-tsan fuzz windows test-windows-core test-windows bench package \
	format clean

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/kopienwacht

test: test-main test-asan test-tsan fuzz test-windows-core

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The core (no Qt) once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKOWACHT_SANITIZE=ON -DKOWACHT_GUI=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The engine's threads under ThreadSanitizer: the search tests, which run it on several threads.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOWACHT_TSAN=ON -DKOWACHT_GUI=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target search_tests
	TSAN_OPTIONS=halt_on_error=1 ./$(TSAN_BUILD)/tests/search_tests --gtest_shuffle --gtest_brief=1

# libFuzzer targets built with clang, each run for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600).
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOWACHT_FUZZ=ON \
		-DKOWACHT_GUI=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure

# Both programs for Windows, cross-built with MinGW-w64 into build-windows/, with the zip and
# the installer; Qt for Windows is built once first (scripts/build-qt-windows.sh).
windows: deps
	@qt=$$(sh scripts/build-qt-windows.sh | tail -n 1) && \
	cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKW_QT_PREFIX="$$qt" -DCMAKE_PREFIX_PATH="$$qt" -DQT_HOST_PATH=/usr \
		-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The core's tests and kowacht's command-line tests of the Windows build, under Wine.
test-windows-core: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) -LE window

# The window tests of the Windows build under Wine, with the DLLs of its zip unpacked into an
# empty folder: offscreen, and once through the real platform plugin on Xvfb.
test-windows: windows
	rm -rf $(WINDOWS_BUILD)/unpacked && mkdir -p $(WINDOWS_BUILD)/unpacked
	cd $(WINDOWS_BUILD)/unpacked && cmake -E tar xf ../Kopienwacht-*-windows-x64.zip
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) -L window

# build/kopienwacht_<version>_<arch>.deb, for `sudo apt install ./build/kopienwacht_…deb`.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bench/run.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
