// The places of the windows of runs, kept in the profile from one session
// to the next.
#pragma once

namespace ombrix {

class Profile;
class WindowPlaces;

void ReadWindowPlaces(const Profile& profile, WindowPlaces& places);
void WriteWindowPlaces(const WindowPlaces& places, Profile& profile);

}  // namespace ombrix
