<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="walls" tilewidth="16" tileheight="16" tilecount="5" columns="1">
 <tile id="1">
  <properties>
   <property name="code" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="code" type="int" value="5"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="code" type="int" value="6"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="code" type="int" value="16"/>
  </properties>
 </tile>
</tileset>
