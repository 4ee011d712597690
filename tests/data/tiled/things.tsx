<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="things" tilewidth="16" tileheight="16" tilecount="1" columns="1">
 <tile id="0" type="sprite">
  <properties>
   <property name="code" type="int" value="9"/>
  </properties>
 </tile>
</tileset>
