# Installing the engine, the outside-service clients and the analytics module as libraries
# another game can use: `cmake --install <build> --prefix <prefix>` (components engine, sdk,
# analytics), then find_package(VantrelAnalytics 2.4) or pkg-config vantrel-analytics.
# Nothing of the game or the desktop program is installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VANTREL_ANALYTICS_VERSION 2.4.13)
set(BIMBOP_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(BIMBOP_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/bimbop/assets)

# The installed engine finds its assets under the prefix it is installed to; that prefix is
# compiled into the small library that tells the engine where its assets are, so installing
# to another prefix than the one configured would leave it pointing elsewhere.
set(BIMBOP_DEFAULT_ASSETS_DIR ${CMAKE_INSTALL_FULL_DATADIR}/bimbop/assets)
set(BIMBOP_DEFAULT_LOCALE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/bimbop/locale)
configure_file(${PROJECT_SOURCE_DIR}/src/engine/platform/default_assets_root.cpp.in
    ${PROJECT_BINARY_DIR}/installed_assets/default_assets_root.cpp @ONLY)
add_library(bimbop_engine_installed_assets STATIC
    ${PROJECT_BINARY_DIR}/installed_assets/default_assets_root.cpp)
target_include_directories(bimbop_engine_installed_assets PRIVATE ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/src/engine/include)
target_link_libraries(bimbop_engine_installed_assets PRIVATE $<BUILD_INTERFACE:bimbop_warnings>)
set_target_properties(bimbop_engine_installed_assets PROPERTIES
    OUTPUT_NAME bimbop_engine_assets EXPORT_NAME EngineAssets
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/installed_assets)
install(CODE "
    if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\")
        message(FATAL_ERROR \"The engine was configured for the prefix ${CMAKE_INSTALL_PREFIX} \"
            \"and would look for its assets there; configure again with \"
            \"-DCMAKE_INSTALL_PREFIX=\${CMAKE_INSTALL_PREFIX} to install under that prefix.\")
    endif()" COMPONENT engine)

set_target_properties(bimbop_engine PROPERTIES EXPORT_NAME Engine)
set_target_properties(bimbop_sdk PROPERTIES EXPORT_NAME Sdk)
set_target_properties(bimbop_analytics PROPERTIES EXPORT_NAME Analytics OUTPUT_NAME vantrel_analytics
    VERSION ${VANTREL_ANALYTICS_VERSION})
# A game includes the headers by their namespaced names: <bimbop/engine/...>,
# <bimbop/sdk/...>, <vantrel/analytics/...>.
foreach(target bimbop_engine bimbop_sdk bimbop_analytics)
    target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()

# One package per library: name, target, export namespace, version, component, layer folder
# (whose include/ tree is installed as it stands: only public headers live there), and the
# packages its config must find first.
function(bimbop_install_library package target namespace version component layer
         dependencies)
    install(TARGETS ${target} ${ARGN} EXPORT ${package}Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${layer}/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${component}
        FILES_MATCHING PATTERN "*.h")
    install(EXPORT ${package}Targets NAMESPACE ${namespace}::
        DESTINATION ${BIMBOP_INSTALL_CMAKEDIR}/${package} COMPONENT ${component})
    set(PACKAGE_FIND_DEPENDENCIES "")
    foreach(dependency IN LISTS dependencies)
        string(APPEND PACKAGE_FIND_DEPENDENCIES "find_dependency(${dependency})\n")
    endforeach()
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in
        ${PROJECT_BINARY_DIR}/packages/${package}Config.cmake
        INSTALL_DESTINATION ${BIMBOP_INSTALL_CMAKEDIR}/${package})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/packages/${package}ConfigVersion.cmake
        VERSION ${version} COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/packages/${package}Config.cmake
        ${PROJECT_BINARY_DIR}/packages/${package}ConfigVersion.cmake
        DESTINATION ${BIMBOP_INSTALL_CMAKEDIR}/${package} COMPONENT ${component})
endfunction()

set(ANALYTICS_LOG_FLAGS "")
foreach(level ANALYTICS_LOG ANALYTICS_WARNING ANALYTICS_ERROR ANALYTICS_EXCEPTION)
    if(${level})
        string(APPEND ANALYTICS_LOG_FLAGS " -D${level}")
    endif()
endforeach()
string(STRIP "${ANALYTICS_LOG_FLAGS}" ANALYTICS_LOG_FLAGS)

bimbop_install_library(BimbopEngine bimbop_engine Bimbop ${PROJECT_VERSION} engine engine
    "SQLite3;nlohmann_json 3;Threads;box2d;Boost 1.74 COMPONENTS locale"
    bimbop_engine_installed_assets)
bimbop_install_library(BimbopSdk bimbop_sdk Bimbop ${PROJECT_VERSION} sdk sdk
    "BimbopEngine ${PROJECT_VERSION};CURL 7.85;ZLIB")
bimbop_install_library(VantrelAnalytics bimbop_analytics Vantrel ${VANTREL_ANALYTICS_VERSION}
    analytics analytics
    "BimbopEngine ${PROJECT_VERSION};BimbopSdk ${PROJECT_VERSION}")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/analytics-defaults/Resources
    DESTINATION ${BIMBOP_INSTALL_ASSETSDIR} COMPONENT analytics)

# pkg-config files, for builds that do not use CMake.
foreach(pc bimbop-engine:engine bimbop-sdk:sdk vantrel-analytics:analytics)
    string(REPLACE ":" ";" pc ${pc})
    list(GET pc 0 pc_name)
    list(GET pc 1 pc_component)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc_name}.pc.in
        ${PROJECT_BINARY_DIR}/packages/${pc_name}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packages/${pc_name}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${pc_component})
endforeach()
